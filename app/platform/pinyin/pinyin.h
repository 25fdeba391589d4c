#pragma once
// Chinese to pinyin, for sorting names: each Chinese character (or phrase) becomes its
// syllables in ICU's Han-Latin transliteration, without tone marks, "ü" written "v", the
// syllables joined without separator; a character without a reading gives nothing; every
// other character stays as it is.

#include <QString>

QString pinyinOf(const QString& text);
