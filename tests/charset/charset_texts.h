// Texts for the character-set tests: one per set of the AIM ECI register,
// each using characters beyond ASCII that the set holds (and, where it
// lacks some, one it lacks).
#ifndef PELLICORDE_TESTS_CHARSET_TEXTS_H
#define PELLICORDE_TESTS_CHARSET_TEXTS_H

namespace charset_test {

struct SetText {
    const char* charset;  // as the option takes it
    int eci;              // the register's number, -1 for none
    const char* text;     // UTF-8
    const char* lacking;  // a UTF-8 text with a character the set lacks, or nullptr
    // For the sets zxing-cpp 1.4 has no decoder for (ECI 31, 32): the text's
    // bytes in the set, as Python's codec writes them, in hex; else nullptr.
    const char* bytesHex = nullptr;
};

constexpr SetText kSetTexts[] = {
    {"ISO-8859-1", -1, "Gr\u00fc\u00dfe, caf\u00e9 \u00bd", "\u20ac 1"},
    {"iso-8859-2", 4, "Pla\u0107anje ra\u010duna, \u017ditnjak", "\u20ac 1"},
    {"ISO-8859-3", 5, "\u0126a\u0121ar Qim, \u010bens", "\u20ac 1"},
    {"ISO-8859-4", 6, "\u0136ekava, \u0157 \u016b \u012f", "\u20ac 1"},
    {"ISO-8859-5", 7, "\u0413\u0440\u0443\u0437\u043e\u0432\u0430\u044f \u043d\u0430\u043a\u043b\u0430\u0434\u043d\u0430\u044f 42", "\u20ac 1"},
    {"ISO-8859-6", 8, "\u0641\u0627\u062a\u0648\u0631\u0629 42", "\u06a9"},
    {"ISO-8859-7", 9, "\u03a4\u03b9\u03bc\u03bf\u03bb\u03cc\u03b3\u03b9\u03bf 42", "\u0416"},
    {"ISO-8859-8", 10, "\u05d7\u05e9\u05d1\u05d5\u05e0\u05d9\u05ea 42", "\u00e9"},
    {"ISO-8859-9", 11, "Fatura \u011f\u0131\u015f 42", "\u20ac 1"},
    {"ISO-8859-10", 12, "\u014a \u0167 \u0138 S\u00e1mi", "\u20ac 1"},
    {"ISO-8859-11", 13, "\u0e43\u0e1a\u0e41\u0e08\u0e49\u0e07\u0e2b\u0e19\u0e35\u0e49 42", "\u00e9"},
    {"ISO-8859-13", 15, "S\u0105skaita fakt\u016bra 42", "\u20ac 1"},
    {"ISO-8859-14", 16, "\u0174 \u1e81 \u0177 Cymraeg", "\u20ac 1"},
    {"ISO-8859-15", 17, "\u20ac 123,45 \u0152uvre", "\u00a4"},
    {"ISO-8859-16", 18, "Factur\u0103 42 \u0219 \u021b \u20ac", "\u0416"},
    {"Shift_JIS", 20, "\u8acb\u6c42\u66f8 C:\\42~1 \u30ab\u30bf\u30ab\u30ca \uff76\uff80\uff76\uff85", "\ud55c"},  // 0x5C and 0x7E as zxing-cpp reads them
    {"windows-1250", 21, "Ra\u010dun \u20ac 42 \u017e", "\u0416"},
    {"windows-1251", 22, "\u0421\u0447\u0451\u0442 \u20ac 42", "\u00e9"},
    {"windows-1252", 23, "Invoice \u20ac 42 \u201cquoted\u201d", "\u0416"},
    {"windows-1256", 24, "\u0641\u0627\u062a\u0648\u0631\u0629 \u20ac 42 \u067e", "\u0416"},
    {"UTF-16BE", 25, "Gr\u00fc\u00dfe \U0001F600 \u65e5\u672c", nullptr},
    {"UTF-8", 26, "Gr\u00fc\u00dfe \U0001F600 \u65e5\u672c", nullptr},
    {"US-ASCII", 27, "Invoice 42", "\u00e9"},
    {"Big5", 28, "\u767c\u7968 42 \u81fa\u7063", "\u53d1"},
    {"GB2312", 29, "\u53d1\u7968 42 \u4e2d\u56fd", "\u767c"},
    {"EUC-KR", 30, "\uccad\uad6c\uc11c 42 \ud55c\uad6d", "\u9fa5"},
    {"GBK", 31, "\u767c\u7968 42 \u53d1\u7968", "\U0001F600", "b06cc6b120343220b7a2c6b1"},
    {"GB18030", 32, "\u53d1\u7968 42 \U0001F600 \u0e01", nullptr, "b7a2c6b1203432209439fc36208132ce39"},
};

// Non-Latin texts on which auto must beat UTF-8.
constexpr const char* kNonLatinTexts[] = {
    "\u0413\u0440\u0443\u0437\u043e\u0432\u0430\u044f \u043d\u0430\u043a\u043b\u0430\u0434\u043d\u0430\u044f 42",
    "\u03a4\u03b9\u03bc\u03bf\u03bb\u03cc\u03b3\u03b9\u03bf \u03b1\u03c1\u03b9\u03b8\u03bc\u03cc\u03c2 7",
    "\u05d7\u05e9\u05d1\u05d5\u05e0\u05d9\u05ea \u05de\u05e1 12",
    "\u0641\u0627\u062a\u0648\u0631\u0629 \u0631\u0642\u0645 9",
    "\u8acb\u6c42\u66f8\u756a\u53f7 42",
    "\u53d1\u7968\u53f7\u7801 42",
    "\uccad\uad6c\uc11c \ubc88\ud638 42",
    "\u0e43\u0e1a\u0e41\u0e08\u0e49\u0e07\u0e2b\u0e19\u0e35\u0e49 42",
};

}  // namespace charset_test

#endif
