// The encoding catalogue: order, names, lookups and the default entry.
#include "encodings/encoding_catalog.h"

#include <gtest/gtest.h>

#include "config/init_entry.h"
#include "encodings/encoding_converter.h"

namespace {

TEST(EncodingCatalog, UnicodeEntriesComeFirstInToolkitOrder) {
    // Asserted first, because the loop below uses the indexes 0 to 5 without asking whether they
    // exist.
    ASSERT_GT(GetEncodingCount(), 30);
    const char* expected[] = {"UTF-7", "UTF-8", "UTF-16BE", "UTF-16LE", "UTF-32BE", "UTF-32LE"};
    const EncodingKind kinds[] = {EncodingKind::kUtf7,    EncodingKind::kUtf8,    EncodingKind::kUtf16BE,
                                  EncodingKind::kUtf16LE, EncodingKind::kUtf32BE, EncodingKind::kUtf32LE};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(GetEncodingName(i), expected[i]) << i;
        EXPECT_EQ(GetEncodingKind(i), kinds[i]) << i;
        EXPECT_TRUE(IsUnicodeEncoding(i));
    }
    // Behind the six Unicode entries the order is left open. The names must equal their upper-case
    // form, and none may be the placeholder DEFAULT.
    for (int i = 6; i < GetEncodingCount(); ++i) {
        EXPECT_FALSE(IsUnicodeEncoding(i)) << GetEncodingName(i);
        EXPECT_EQ(GetEncodingName(i), GetEncodingName(i).Upper());
        EXPECT_NE(GetEncodingName(i), "DEFAULT");
    }
    EXPECT_EQ(GetEncodingDescription(FindEncoding("utf-16le")), "Unicode 16-bit little-endian");
    EXPECT_EQ(GetEncodingDescription(FindEncoding("utf-8")), "UTF-8");
}

TEST(EncodingCatalog, OverriddenNamesAndKinds) {
    // The toolkit's numbers and the names do not always match: code page 932 must be listed as
    // SHIFT-JIS and 949 as EUC-KR, while 437 keeps its number in the name.
    struct Case {
        wxFontEncoding value;
        const char* name;
        EncodingKind kind;
    } cases[] = {
        {wxFONTENCODING_CP437, "CP437", EncodingKind::kSingleByte},
        {wxFONTENCODING_CP932, "SHIFT-JIS", EncodingKind::kDoubleByte},
        {wxFONTENCODING_CP936, "GBK", EncodingKind::kDoubleByte},
        {wxFONTENCODING_CP949, "EUC-KR", EncodingKind::kDoubleByte},
        {wxFONTENCODING_CP950, "BIG5", EncodingKind::kDoubleByte},
        {wxFONTENCODING_EUC_JP, "EUC-JP", EncodingKind::kDoubleByte},
        {wxFONTENCODING_CP1252, "WINDOWS-1252", EncodingKind::kSingleByte},
        {wxFONTENCODING_KOI8, "KOI8-R", EncodingKind::kSingleByte},
    };
    for (const Case& item : cases) {
        // The exact lookup gives -1 for a name that is not listed. FindEncoding would return the
        // default entry instead and hide the gap.
        int index = FindEncodingExact(item.name);
        ASSERT_GE(index, 0) << item.name;
        EXPECT_EQ(GetEncodingValue(index), item.value) << item.name;
        EXPECT_EQ(GetEncodingKind(index), item.kind) << item.name;
        // Name and value must lead to each other in both directions, or an encoding stored as one
        // could come back as another.
        EXPECT_EQ(GetEncodingNameByValue(item.value), item.name);
        EXPECT_EQ(GetEncodingValueByName(item.name), item.value);
    }
}

TEST(EncodingCatalog, NamesCompareIgnoringCaseAndUnknownFallsBack) {
    int index = FindEncodingExact("UTF-8");
    ASSERT_GE(index, 0);
    EXPECT_EQ(FindEncoding("utf-8"), index);
    EXPECT_EQ(FindEncoding("Utf-8"), index);
    EXPECT_EQ(FindEncodingExact("no-such-encoding"), -1);
    EXPECT_EQ(FindEncoding("no-such-encoding"), GetDefaultEncodingIndex());
    // wxFONTENCODING_MAX only marks the end of the toolkit's list, so no entry has it and the
    // default entry's name is the answer. The converter falls back the same way when built from an
    // unknown name.
    EXPECT_EQ(GetEncodingNameByValue(wxFONTENCODING_MAX), GetEncodingName(GetDefaultEncodingIndex()));
    EXPECT_EQ(EncodingConverter("no-such-encoding").GetIndex(), GetDefaultEncodingIndex());
}

TEST(EncodingCatalog, DefaultEntryFollowsTheSystemEncoding) {
    // The catalogue is freed before each build, so that the default is worked out anew from the
    // encoding passed in.
    FreeEncodingCatalog();
    BuildEncodingCatalog(wxFONTENCODING_CP1251);
    EXPECT_EQ(GetEncodingName(GetDefaultEncodingIndex()), "WINDOWS-1251");
    EXPECT_EQ(EncodingConverter(GetDefaultEncodingIndex()).GetName(), "WINDOWS-1251");

    // A system encoding the catalogue does not list makes entry 0 the default.
    FreeEncodingCatalog();
    BuildEncodingCatalog(wxFONTENCODING_MAX);
    EXPECT_EQ(GetDefaultEncodingIndex(), 0);
    // Leaves no catalogue behind whose default is entry 0; the next lookup builds a fresh one.
    FreeEncodingCatalog();
}

TEST(EncodingCatalog, InitEntryBuildsAndExitFrees) {
    // Starts without a catalogue and with the list of init entries reset, so that the entry
    // registered here has something to build.
    FreeEncodingCatalog();
    ResetInitEntries();
    RegisterInitEntry(EncodingCatalogInitEntry());
    ASSERT_TRUE(RunInitEntries());
    EXPECT_GT(GetEncodingCount(), 30);
    EncodingConverter windows(wxString("windows-1252"));
    EXPECT_EQ(windows.GetName(), "WINDOWS-1252");
    // The converter above is still alive when the exit entry frees the catalogue, which is allowed
    // because a converter holds its own entry.
    RunExitEntries();
    ResetInitEntries();
    // Lookups after the exit rebuild the catalogue on demand.
    EXPECT_GE(FindEncodingExact("GBK"), 0);
}

// Converters hold their entries: freeing the catalogue (its exit entry at
// shut-down) leaves the tables of every converter still alive usable.
TEST(EncodingCatalog, ConvertersOutliveTheCatalogue) {
    // One converter of each sort: a single-byte table, a table of pairs, and a Unicode form that
    // needs no code page.
    EncodingConverter single("WINDOWS-1252");
    EncodingConverter pairs("SHIFT-JIS");
    EncodingConverter unicode("UTF-16LE");
    FreeEncodingCatalog();

    uint8_t out[4];
    EXPECT_EQ(single.Encode(0x20AC, out), 1);  // the euro sign
    EXPECT_EQ(out[0], 0x80);
    EXPECT_EQ(single.SingleByte(0xE9), 0xE9u);
    // 93 FA is one pair. The 82 after it is a lead byte at the end of the data, so it comes out as
    // a raw byte escape and not as half a character.
    MemoryByteSource source("\x93\xFA\x82", 3);
    EXPECT_EQ(pairs.Decode(source), 0x65E5u);
    EXPECT_EQ(pairs.Decode(source), RawByteEscape(0x82));
    EXPECT_EQ(pairs.Encode(0x3042, out), 2);
    EXPECT_EQ(pairs.GetName(), "SHIFT-JIS");
    EXPECT_EQ(unicode.ByteOrderMark(), std::string("\xFF\xFE"));

    // A rebuilt catalogue has entries of its own; old converters keep theirs.
    BuildEncodingCatalog();
    // Comparing addresses is meaningful here because pairs keeps the old entry alive, so its
    // memory cannot have been given to the new one.
    EXPECT_NE(&EncodingConverter("SHIFT-JIS").GetEntry(), &pairs.GetEntry());
    EXPECT_EQ(EncodingConverter("SHIFT-JIS").Encode(0x3042, out), 2);
}

}  // namespace
