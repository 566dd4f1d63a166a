// The advert allow-list: the file the platform writes, and which addresses it lets a restricted view open.

#include "framework/AllowList.h"
#include "framework/FixHtmlView.h"
#include "platform/core/Ini.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>
#include <string>
#include <vector>

using namespace framework;

namespace {

const AllowListKey kOtherKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// What the platform writes: each 64-byte record enciphered on its own, AES-128 in ECB mode, no padding.
std::string SealRecords(const AllowListKey& key, const std::vector<std::string>& records) {
    std::string file;
    for (const std::string& record : records) {
        std::string plain = record;
        plain.resize(64, '\0');
        std::string sealed(64, '\0');
        std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                &EVP_CIPHER_CTX_free);
        int written = 0;
        EVP_EncryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr);
        EVP_CIPHER_CTX_set_padding(context.get(), 0);
        EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(sealed.data()), &written,
                          reinterpret_cast<const unsigned char*>(plain.data()), 64);
        file += sealed;
    }
    return file;
}

} // namespace

TEST(WebViewAllowList, TheKeyIsASettingWithABuiltInDefault) {
    testsupport::TempDir dir;
    const std::string ini = dir.File("kmqt.ini");
    EXPECT_EQ(LoadAllowListKey(ini), DefaultAllowListKey());
    ASSERT_TRUE(platform::WritePrivateProfileString("ADVERT", "DomainKey", "0102030405060708090a0b0c0d0e0f", ini));
    EXPECT_EQ(LoadAllowListKey(ini), DefaultAllowListKey());
    ASSERT_TRUE(platform::WritePrivateProfileString("ADVERT", "DomainKey", "0102030405060708090A0B0C0D0E0F10", ini));
    EXPECT_EQ(LoadAllowListKey(ini), kOtherKey);
}

TEST(WebViewAllowList, ReadsEveryWholeRecordLowerCasedAndStopsAtAShortOne) {
    testsupport::TempDir dir;
    // A record without its closing zero is read to its end and no further.
    const std::string unterminated(64, 'q');
    const std::string path = dir.Write(
        "domain.dat",
        SealRecords(DefaultAllowListKey(), {"Ads.Example.COM", "", unterminated, "tail.test"}).substr(0, 64 * 3 + 40));
    std::vector<std::string> list{"kept"};
    EXPECT_EQ(ReadAllowListFile(path, DefaultAllowListKey(), list), 4);
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "ads.example.com", "", unterminated}));

    // What the program writes for the platform's side reads back the same way.
    const std::vector<std::uint8_t> ours = EncipherAllowList(DefaultAllowListKey(), {"Ads.Example.COM", "tail.test"});
    EXPECT_EQ(std::string(ours.begin(), ours.end()),
              SealRecords(DefaultAllowListKey(), {"Ads.Example.COM", "tail.test"}));
}

TEST(WebViewAllowList, AMissingFileLeavesTheListAloneAndAnotherKeyReadsNoName) {
    testsupport::TempDir dir;
    std::vector<std::string> list{"kept"};
    EXPECT_EQ(ReadAllowListFile(dir.File("none.dat"), DefaultAllowListKey(), list), 0);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});

    const std::string path = dir.Write("domain.dat", SealRecords(kOtherKey, {"example.com"}));
    list.clear();
    EXPECT_EQ(ReadAllowListFile(path, DefaultAllowListKey(), list), 1);
    EXPECT_NE(list.front(), "example.com");
    EXPECT_FALSE(IsAddressAllowed("http://example.com/", path, DefaultAllowListKey()));
    EXPECT_TRUE(IsAddressAllowed("http://example.com/", path, kOtherKey));
}

TEST(WebViewAllowList, OnlyTheParsedHostOfAPlainHttpAddressIsMatched) {
    const std::vector<std::string> list{"example.com", "ads.example.org", "good.example", "portal.test:8080", ""};
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"HTTP://WWW.EXAMPLE.COM/Page.htm", true}, // scheme and case ignored, one more label in front
        {"http://a.b.c.example.com/", true}, // four labels or more: the last two
        {"http://x.ads.example.org/index.htm", true}, // the entry is the host without its first label
        {"http://b.a.ads.example.org/", false}, // ... but not two labels more
        {"http://portal.test:8080/x", true}, // a port belongs to the name compared
        {"http://www.portal.test:8080/", true},
        {"http://example.com:8080/", false},
        {"http://user:secret@example.com/", true},
        {"javascript:void(0)", true},
        {"JavaScript:go()", true},
        // Names that only contain a listed name.
        {"http://good.example.evil.test/", false},
        {"http://good.example@evil.test/", false},
        {"http://example.com@evil.test/", false},
        {"http://example.com:80@evil.test/", false},
        {"http://evil.test#.example.com", false},
        {"http://evil.test?.example.com", false},
        {"http://evil.test\\.example.com/", false},
        {"http://evil.test/.example.com", false},
        {"http://example.com.evil.test/", false},
        {"http://notexample.com/", false},
        {"http://javascript:x@evil.test/", false},
        // Other schemes and no host.
        {"https://example.com/", false},
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"zvrapp:example.com", false},
        {"about:blank", false},
        {"example.com", false},
        {"http:///path", false},
        {"http://", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAddressAllowed(c.address, list), c.allowed) << c.address;
}

TEST(WebViewAllowList, TheRestrictedViewReadsTheFileAfreshForEveryCheck) {
    testsupport::TempDir dir;
    CFixHtmlView view;
    view.SetAllowListFile(dir.File("domain.dat"));
    EXPECT_EQ(view.IsUrlAllowed("http://example.com/"), 0);
    EXPECT_EQ(view.IsUrlAllowed("javascript:void(0)"), 1);

    dir.Write("domain.dat", SealRecords(DefaultAllowListKey(), {"example.com"}));
    EXPECT_EQ(view.IsUrlAllowed("http://www.example.com/"), 1);
    std::vector<std::string> list;
    EXPECT_EQ(view.LoadAllowList(list), 1);

    dir.Write("domain.dat", SealRecords(DefaultAllowListKey(), {"other.test"}));
    EXPECT_EQ(view.IsUrlAllowed("http://www.example.com/"), 0);

    view.SetAllowListKey(kOtherKey);
    EXPECT_EQ(view.IsUrlAllowed("http://other.test/"), 0);
}
