#pragma once
// The cipher of the cloud backup. Key and initialisation vector are never stored: both come
// from the sync password, the same way on every machine, so a backup made here opens
// wherever the user types the same password.
//
//   text  = the password's characters in reverse order, kSyncCipherSeparator between each
//           two (a character outside the Basic Multilingual Plane counts as one character
//           and keeps its two code units in order, so it is encoded as itself)
//   hash  = SHA-256 of the UTF-8 bytes of text (a lone surrogate becomes U+FFFD)
//   key   = hash bytes 0 to 15 (AES-128), vector = hash bytes 16 to 31
//   cipher text = standard Base64 (with padding) of AES-128-CBC with PKCS7 padding over the
//                 UTF-8 bytes of the plain text
//
// This is no strong cipher: there is no salt, one hash, a vector fixed per password and no
// authentication. It stays as it is because every backup ever made depends on it.

#include <QString>

// Never change it: later versions of the program must read the backups this one makes.
// U+001F INFORMATION SEPARATOR ONE, one UTF-8 byte (1F).
inline constexpr char16_t kSyncCipherSeparator = u'\u001F';

QString obfuscatePassword(const QString& password);

// The Base64 cipher text of `text` under `password`.
QString encryption(const QString& password, const QString& text);

// The plain text of a Base64 cipher text. Text that is no Base64, cipher text whose padding
// is wrong (a wrong password, nearly always) and plain text that is no UTF-8 all end in the
// warning toast "同步失败" / "信息解密失败，请检查同步密码是否正确" and the empty text.
QString decode(const QString& password, const QString& text);
