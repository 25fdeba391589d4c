/*
 * Turns the Chinese parts of a text into toneless pinyin with ICU and copies the rest. pinyinOf()
 * walks the text by code points, gathers neighbouring Han characters into a run and passes the run
 * to syllablesOf() as soon as another character or the end comes. syllablesOf() transliterates the
 * run, strips it to letters and writes "ü" as "v".
 */
#include "platform/pinyin/pinyin.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <memory>
#include <stdexcept>

namespace {

// Created on the first call and shared from then on. If creation throws, the static stays
// uninitialised and the next call tries again.
icu::Transliterator& hanLatin() {
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> created(
            icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !created) {
            throw std::runtime_error(std::string("ICU has no Han-Latin transliterator: ") +
                                     u_errorName(status));
        }
        return created;
    }();
    return *transliterator;
}

// Chinese punctuation such as "，" belongs to the common script, not to Han, so it ends a run and
// is copied.
bool isHan(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(c, &status) == USCRIPT_HAN && U_SUCCESS(status);
}

// The combining grave, acute, macron and caron, which write the four tones. The diaeresis U+0308
// is left out on purpose of the "ü", which has to survive.
bool isToneMark(UChar32 c) {
    return c == 0x0300 || c == 0x0301 || c == 0x0304 || c == 0x030C;
}

// The syllables of a run of Chinese characters, joined, in plain letters.
icu::UnicodeString syllablesOf(icu::UnicodeString run) {
    hanLatin().transliterate(run);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU normalisation: ") + u_errorName(status));
    }
    // Decomposition separates a letter from its marks: "女" becomes "nǚ", then n, u, U+0308,
    // U+030C. Dropping the caron and composing again gives "nü", and the replacement below gives
    // "nv".
    const icu::UnicodeString decomposed = nfd->normalize(run, status);
    icu::UnicodeString letters;
    for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
        const UChar32 c = decomposed.char32At(i);
        // The transliterator sets spaces between syllables, so "běi jīng" becomes "beijing". A Han
        // character still present here had no reading.
        if (!isToneMark(c) && !u_isUWhiteSpace(c) && !isHan(c)) {
            letters.append(c);
        }
    }
    icu::UnicodeString composed = nfc->normalize(letters, status);
    composed.findAndReplace(icu::UnicodeString(u"ü"), icu::UnicodeString(u"v"));
    composed.findAndReplace(icu::UnicodeString(u"Ü"), icu::UnicodeString(u"V"));
    return composed;
}

QString toQString(const icu::UnicodeString& text) {
    // The length is passed along because ICU's buffer need not end in a null character.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace

QString pinyinOf(const QString& text) {
    const icu::UnicodeString source(reinterpret_cast<const UChar*>(text.utf16()),
                                    int32_t(text.size()));
    icu::UnicodeString result;
    icu::UnicodeString run;
    for (int32_t i = 0; i < source.length(); i = source.moveIndex32(i, 1)) {
        const UChar32 c = source.char32At(i);
        if (isHan(c)) {
            // Gathered rather than converted singly, so that a phrase reaches the transliterator
            // whole.
            run.append(c);
            continue;
        }
        if (!run.isEmpty()) {
            result.append(syllablesOf(run));
            run.remove();
        }
        result.append(c);
    }
    // A text that ends in Chinese leaves its last run open. "张三A" is converted at the "A", "A张三"
    // here.
    if (!run.isEmpty()) {
        result.append(syllablesOf(run));
    }
    return toQString(result);
}
