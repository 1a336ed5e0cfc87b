/*
 * Maps between two-letter language codes, English names and positions in a fixed dialog list,
 * using two constant tables searched from the top. kCodeTable serves LangCodeToName and
 * LangNameToCode. kIndexTable serves LangNameToIndex and LanguageListItem, where list position i +
 * 1 is table row i and position 0 is "Unspecified". The tables are independent and spell names
 * differently ("Byelorussian" against "Belarusian"), so a name found in one may be missing from
 * the other: "Berber" has a list position but no code, and "Latin" has a code but no list
 * position.
 */
#include "LanguageNames.h"

#include <array>

namespace tovex {

namespace {
// The fields point to string literals with static storage. All lookups compare the whole text
// exactly, so case matters: "EN" does not match "en".
struct CodeRow {
  const char16_t* code;
  const char16_t* name;
  bool nameSearched;  // part of the list that LangNameToCode searches
};
// Searched from the top; the first equal key wins. "in" and "rm" are left out of the name
// search, so "Indonesian" gives "id" and "Rhaeto-Romance" gives no code.
constexpr std::array<CodeRow, 142> kCodeTable = {{
    {u"aa", u"Afar", true},
    {u"ab", u"Abkhazian", true},
    {u"af", u"Afrikaans", true},
    {u"am", u"Amharic", true},
    {u"ar", u"Arabic", true},
    {u"as", u"Assamese", true},
    {u"ay", u"Aymara", true},
    {u"az", u"Azerbaijani", true},
    {u"ba", u"Bashkir", true},
    {u"be", u"Byelorussian", true},
    {u"bg", u"Bulgarian", true},
    {u"bh", u"Bihari", true},
    {u"bi", u"Bislama", true},
    {u"bn", u"Bengali", true},
    {u"bo", u"Tibetan", true},
    {u"br", u"Breton", true},
    {u"ca", u"Catalan", true},
    {u"co", u"Corsican", true},
    {u"cs", u"Czech", true},
    {u"cy", u"Welsh", true},
    {u"da", u"Danish", true},
    {u"de", u"German", true},
    {u"dz", u"Bhutani", true},
    {u"el", u"Greek", true},
    {u"en", u"English", true},
    {u"eo", u"Esperanto", true},
    {u"es", u"Spanish", true},
    {u"et", u"Estonian", true},
    {u"eu", u"Basque", true},
    {u"fa", u"Persian", true},
    {u"fi", u"Finnish", true},
    {u"fj", u"Fiji", true},
    {u"fo", u"Faroese", true},
    {u"fr", u"French", true},
    {u"fy", u"Frisian", true},
    {u"ga", u"Irish", true},
    {u"gd", u"Gaelic", true},
    {u"gl", u"Galician", true},
    {u"gn", u"Guarani", true},
    {u"gu", u"Gujarati", true},
    {u"ha", u"Hausa", true},
    {u"he", u"Hebrew", true},
    {u"hi", u"Hindi", true},
    {u"hr", u"Croatian", true},
    {u"hu", u"Hungarian", true},
    {u"hy", u"Armenian", true},
    {u"ia", u"Interlingua", true},
    {u"id", u"Indonesian", true},
    {u"ie", u"Interlingue", true},
    {u"ik", u"Inupiak", true},
    {u"in", u"Indonesian", false},
    {u"is", u"Icelandic", true},
    {u"it", u"Italian", true},
    {u"iu", u"Inuktitut", true},
    {u"iw", u"Hebrew", true},
    {u"ja", u"Japanese", true},
    {u"ji", u"Yiddish", true},
    {u"jw", u"Javanese", true},
    {u"ka", u"Georgian", true},
    {u"kk", u"Kazakh", true},
    {u"kl", u"Greenlandic", true},
    {u"km", u"Cambodian", true},
    {u"kn", u"Kannada", true},
    {u"ko", u"Korean", true},
    {u"ks", u"Kashmiri", true},
    {u"ku", u"Kurdish", true},
    {u"ky", u"Kirghiz", true},
    {u"la", u"Latin", true},
    {u"ln", u"Lingala", true},
    {u"lo", u"Laothian", true},
    {u"lt", u"Lithuanian", true},
    {u"lv", u"Latvian", true},
    {u"mg", u"Malagasy", true},
    {u"mi", u"Maori", true},
    {u"mk", u"Macedonian", true},
    {u"ml", u"Malayalam", true},
    {u"mn", u"Mongolian", true},
    {u"mo", u"Moldavian", true},
    {u"mr", u"Marathi", true},
    {u"ms", u"Malay", true},
    {u"mt", u"Maltese", true},
    {u"my", u"Burmese", true},
    {u"na", u"Nauru", true},
    {u"ne", u"Nepali", true},
    {u"nl", u"Dutch", true},
    {u"no", u"Norwegian", true},
    {u"oc", u"Occitan", true},
    {u"om", u"Oromo", true},
    {u"or", u"Oriya", true},
    {u"pa", u"Punjabi", true},
    {u"pl", u"Polish", true},
    {u"ps", u"Pushto", true},
    {u"pt", u"Portuguese", true},
    {u"qu", u"Quechua", true},
    {u"rm", u"Rhaeto-Romance", false},
    {u"rn", u"Kirundi", true},
    {u"ro", u"Romanian", true},
    {u"ru", u"Russian", true},
    {u"rw", u"Kinyarwanda", true},
    {u"sa", u"Sanskrit", true},
    {u"sd", u"Sindhi", true},
    {u"sg", u"Sangho", true},
    {u"sh", u"Serbo-Croatian", true},
    {u"si", u"Sinhalese", true},
    {u"sk", u"Slovak", true},
    {u"sl", u"Slovenian", true},
    {u"sm", u"Samoan", true},
    {u"sn", u"Shona", true},
    {u"so", u"Somali", true},
    {u"sq", u"Albanian", true},
    {u"sr", u"Serbian", true},
    {u"ss", u"Siswati", true},
    {u"st", u"Sesotho", true},
    {u"su", u"Sundanese", true},
    {u"sv", u"Swedish", true},
    {u"sw", u"Swahili", true},
    {u"ta", u"Tamil", true},
    {u"te", u"Telugu", true},
    {u"tg", u"Tajik", true},
    {u"th", u"Thai", true},
    {u"ti", u"Tigrinya", true},
    {u"tk", u"Turkmen", true},
    {u"tl", u"Tagalog", true},
    {u"tn", u"Setswana", true},
    {u"to", u"Tonga", true},
    {u"tr", u"Turkish", true},
    {u"ts", u"Tsonga", true},
    {u"tt", u"Tatar", true},
    {u"tw", u"Twi", true},
    {u"ug", u"Uighur", true},
    {u"uk", u"Ukrainian", true},
    {u"ur", u"Urdu", true},
    {u"uz", u"Uzbek", true},
    {u"vi", u"Vietnamese", true},
    {u"vo", u"Volapuk", true},
    {u"wo", u"Wolof", true},
    {u"xh", u"Xhosa", true},
    {u"yi", u"Yiddish", true},
    {u"yo", u"Yoruba", true},
    {u"za", u"Zhuang", true},
    {u"zh", u"Chinese", true},
    {u"zu", u"Zulu", true},
}};

// Row of the dialog's list: an English name and an optional native spelling that LangNameToIndex
// also accepts.
struct IndexRow {
  const char16_t* name;
  const char16_t* nativeName;  // nullptr when the row has none
};
// Row i is index i + 1 of the dialog's list; the spellings are the list's own ("Faorese").
constexpr std::array<IndexRow, 76> kIndexTable = {{
    {u"Abkhazian", nullptr},
    {u"Afar", nullptr},
    {u"Afrikaans", nullptr},
    {u"Albanian", nullptr},
    {u"Arabic", nullptr},
    {u"Armenian", nullptr},
    {u"Australian", nullptr},
    {u"Basque", nullptr},
    {u"Belarusian", nullptr},
    {u"Bengali", nullptr},
    {u"Berber", nullptr},
    {u"Bosnian", nullptr},
    {u"Breton", nullptr},
    {u"Bulgarian", nullptr},
    {u"Castilian", nullptr},
    {u"Catalan", nullptr},
    {u"Caucasian", nullptr},
    {u"Celtic", nullptr},
    {u"Chinese", nullptr},
    {u"Corsican", nullptr},
    {u"Croatian", u"Hrvatski"},
    {u"Czech", nullptr},
    {u"Danish", u"Dansk"},
    {u"Dutch", u"Nederlands"},
    {u"English", nullptr},
    {u"Estonian", nullptr},
    {u"Faorese", nullptr},
    {u"Finnish", u"Suomi"},
    {u"French", nullptr},
    {u"Gaelic", nullptr},
    {u"Georgian", nullptr},
    {u"German", u"Deutsch"},
    {u"Greek", nullptr},
    {u"Haitian", nullptr},
    {u"Hawaiian", nullptr},
    {u"Hebrew", nullptr},
    {u"Hindi", nullptr},
    {u"Hungarian", u"Magyar"},
    {u"Icelandic", u"Islenska"},
    {u"Indonesian", nullptr},
    {u"Iranian", nullptr},
    {u"Irish", nullptr},
    {u"Italian", u"Italiano"},
    {u"Japanese", nullptr},
    {u"Kabyle", nullptr},
    {u"Kazakh", nullptr},
    {u"Kirghiz", nullptr},
    {u"Korean", nullptr},
    {u"Latvian", nullptr},
    {u"Lithuanian", nullptr},
    {u"Luxembourgish", nullptr},
    {u"Macedonian", nullptr},
    {u"Malay", nullptr},
    {u"Moldavian", nullptr},
    {u"Mongolian", nullptr},
    {u"Norwegian", u"Norsk"},
    {u"Occitan", nullptr},
    {u"Polish", nullptr},
    {u"Portuguese", u"Portugues"},
    {u"Romanian", nullptr},
    {u"Russian", nullptr},
    {u"Scottish", nullptr},
    {u"Serbian", nullptr},
    {u"Serbo-Croatian", nullptr},
    {u"Slovak", nullptr},
    {u"Slovenian", nullptr},
    {u"Spanish", u"Espanol"},
    {u"Swahili", nullptr},
    {u"Swedish", u"Svenska"},
    {u"Tahitian", nullptr},
    {u"Thai", nullptr},
    {u"Tibetan", nullptr},
    {u"Turkish", nullptr},
    {u"Ukrainian", nullptr},
    {u"Vietnamese", nullptr},
    {u"Welsh", nullptr},
}};

}  // namespace

// Returns the name of the first row whose code equals the input, and the input itself when none
// does. So "iw" gives "Hebrew", while "xx" and "EN" come back unchanged.
std::u16string LangCodeToName(std::u16string_view code) {
  for (const auto& row : kCodeTable)
    if (code == row.code) return row.name;
  return std::u16string(code);
}

// Skips rows marked not searched and returns the first matching code, so a duplicate name resolves
// to the earlier row. "Hebrew" gives "he" rather than "iw", and "Yiddish" gives "ji" rather than
// "yi". A name missing from kCodeTable gives the empty text, for example "Belarusian", which this
// table spells "Byelorussian".
std::u16string LangNameToCode(std::u16string_view name) {
  for (const auto& row : kCodeTable)
    if (row.nameSearched && name == row.name) return row.code;
  return {};
}

// Searches the English names and the native names, returning position i + 1 of the first match.
// "Deutsch" matches the German row at i = 31 and gives 32. Unknown names and "Unspecified" give 0,
// so a caller cannot tell the two apart.
int LangNameToIndex(std::u16string_view name) {
  for (std::size_t i = 0; i < kIndexTable.size(); ++i) {
    const auto& row = kIndexTable[i];
    // The native name is compared only when it is set, because a null pointer cannot be turned
    // into a string_view.
    if (name == row.name || (row.nativeName && name == row.nativeName)) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Position 0 is "Unspecified", positions 1 to 76 return the English name of row index - 1, and
// anything negative or from 77 up gives nullptr. LanguageListItem(LangNameToIndex(u"Deutsch"))
// returns "German", not the native spelling.
const char16_t* LanguageListItem(int index) {
  if (index == 0) return u"Unspecified";
  // This bound keeps index - 1 within 0 to 75, the rows of kIndexTable.
  if (index < 0 || index >= kLanguageListCount) return nullptr;
  return kIndexTable[static_cast<std::size_t>(index) - 1].name;
}

}  // namespace tovex
