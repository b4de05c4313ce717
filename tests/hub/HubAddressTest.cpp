// Which hub addresses, names and credential files a store takes, and the receipts it keeps.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QUrl>
#include <fstream>

#include "Credentials.h"
#include "HubAddress.h"
#include "PendingReceipts.h"
#include "TempConfig.h"

namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(HubAddress, PlainHttpGoesOnlyToThisComputerUnlessAskedAndNothingButAWebAddressIsTaken) {
    struct Case {
        const char* url;
        bool insecureHttp;
        const char* problem;  // part of it; empty: taken
    };
    const Case cases[] = {
        {"https://hub.example.ru/chain/", false, ""},
        {"http://127.0.0.1:8080", false, ""},
        {"http://127.8.0.1", false, ""},
        {"http://localhost:81/", false, ""},
        {"http://[::1]:81/", false, ""},
        {"http://192.168.1.5/", false, "открытым текстом"},
        {"http://hub.example.ru/", false, "открытым текстом"},
        {"http://127.0.0.1.example.ru/", false, "открытым текстом"},
        {"http://192.168.1.5/", true, ""},
        {"ftp://hub.example.ru/", false, "https://"},
        {"file:///etc/passwd", true, "не разобран"},
        {"https://shop1:secret@hub.example.ru/", false, "--credentials"},
        {"hub.example.ru", false, "не разобран"},
    };
    for (const Case& c : cases) {
        const std::string problem = hub::AddressProblem(QUrl(c.url), c.insecureHttp);
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "") << c.url;
        } else {
            EXPECT_TRUE(Has(problem, c.problem)) << c.url << ": " << problem;
            EXPECT_FALSE(Has(problem, "secret")) << c.url;
        }
    }
}

TEST(HubAddress, OnlyPlainNamesBecomePathComponents) {
    const struct {
        std::string name;
        bool safe;
    } cases[] = {
        {"shop-12", true},
        {"COM2", true},
        {"Shop_1.north", true},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"a/b", false},
        {"..\\x", false},
        {"a b", false},
        {"магазин", false},
        {std::string("a\0b", 3), false},
        {std::string(64, 'x'), true},
        {std::string(65, 'x'), false},
        {"a%2fb", false},
    };
    for (const auto& c : cases) EXPECT_EQ(hub::IsSafeName(c.name), c.safe) << c.name;
}

TEST(HubAddress, ListsOfAScaleComeBeforeThoseOfAllAndPathsStayInTheirFolders) {
    EXPECT_EQ(hub::ListNamesFor("COM3"),
              (std::vector<std::string>{"COM3.plu", "COM3.msg", "COM3.csv", "COM3.xlsx"}));
    EXPECT_EQ(hub::ListPath("s1", "all.plu"), "lists/s1/all.plu");
    EXPECT_EQ(hub::ReceiptPath("s1", "COM3", "msg"), "receipts/s1/COM3.msg.json");
    EXPECT_EQ(hub::StatusPath("s1"), "status/s1.json");
}

TEST(Credentials, AFileOthersCanReadIsRefusedAndTheTextGivesBasicOrBearer) {
    TempConfig config;
    struct Case {
        const char* text;
        mode_t mode;
        const char* header;   // empty: refused
        const char* problem;  // part of the refusal
    };
    const Case cases[] = {
        {"shop1:secret\n", 0600, "Basic c2hvcDE6c2VjcmV0", ""},
        {"shop1:pa:ss", 0400, "Basic c2hvcDE6cGE6c3M=", ""},
        {"  eyJhbGciOi.token  \n", 0600, "Bearer eyJhbGciOi.token", ""},
        {"shop1:secret\n", 0644, "", "могут читать другие пользователи (права 0644)"},
        {"shop1:secret\n", 0640, "", "права 0640"},
        {"shop1:secret\n", 0604, "", "права 0604"},
        {"\n  \n", 0600, "", "пуст"},
    };
    const std::string path = config.Dir() + "/credentials";
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::trunc) << c.text;
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        std::string problem;
        const auto credentials = hub::ReadCredentials(path, problem);
        if (*c.header) {
            ASSERT_TRUE(credentials) << c.text << problem;
            EXPECT_EQ(credentials->authorization.toStdString(), c.header);
        } else {
            EXPECT_FALSE(credentials) << c.text;
            EXPECT_TRUE(Has(problem, c.problem)) << problem;
            EXPECT_FALSE(Has(problem, "secret")) << problem;
        }
    }
    std::string problem;
    EXPECT_FALSE(hub::ReadCredentials(config.Dir() + "/none", problem));
    EXPECT_TRUE(Has(problem, "не найден")) << problem;
}

TEST(PendingReceipts, GoOldestFirstAndAFileOfAnotherNameIsNeverSent) {
    TempConfig config;
    hub::PendingReceipts kept(config.Dir());
    std::string problem;
    for (const char* port : {"COM3", "COM2", "COM3"})
        ASSERT_TRUE(kept.Add(port, "plu", QByteArray("{\"from\":\"") + port + "\"}", problem));
    ASSERT_TRUE(kept.Add("COM2", "msg", "{}", problem));
    for (const char* stray : {"000000000009-..plu.json", "000000000010-COM2.exe.json",
                              "00000000011-COM2.plu.json", "000000000012-COM2.plu.txt"})
        std::ofstream(config.Dir() + "/pending/" + stray) << "{}";
    std::vector<std::string> order;
    for (const auto& item : kept.Items()) order.push_back(item.port + "." + item.kind);
    EXPECT_EQ(order, (std::vector<std::string>{"COM3.plu", "COM2.plu", "COM3.plu", "COM2.msg"}));
    const auto items = kept.Items();
    EXPECT_EQ(items.front().body, "{\"from\":\"COM3\"}");
    kept.Remove(items.front());
    ASSERT_EQ(kept.Items().size(), 3u);
    EXPECT_EQ(kept.Items().front().body, "{\"from\":\"COM2\"}");
    // Numbers go on after the highest kept, so a new receipt stays behind the older ones.
    ASSERT_TRUE(kept.Add("COM9", "plu", "{}", problem));
    EXPECT_EQ(kept.Items().back().port, "COM9");
}

}  // namespace
