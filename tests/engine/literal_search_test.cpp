/*
 * Checks Поиск_литералов against std::string::find. One index is built over overlapping, nested,
 * multibyte and empty literals; it scans each text, then answers by literal number whether that
 * literal occurred. The same object is reused across texts, and each scan is expected to report
 * only the text it just saw.
 */
#include "literal_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every literal against a plain find, over texts with overlapping and nested literals.
TEST(ПоискЛитералов, СовпадаетСПрямымПоиском) {
    const std::vector<std::string_view> литералы = {"he",         "she",  "his", "hers", "", "s",
                                                    "Break fast", "fast", "ast", "Ср",   "р"};
    const std::vector<std::string> тексты = {
        "", "ushers", "Break fast 06:12\r\n", "his", "Срср", "hehehe she", "fas", "xxBreak fastyy"};
    Поиск_литералов поиск(литералы);
    for (const std::string& текст : тексты) {
        поиск.Просмотреть(текст);
        for (std::size_t номер = 0; номер < литералы.size(); ++номер) {
            // The expected value counts the empty literal as never met, even though find would
            // locate it in every text.
            const bool есть =
                !литералы[номер].empty() && текст.find(литералы[номер]) != std::string::npos;
            EXPECT_EQ(поиск.Встречен(номер), есть) << текст << " / " << литералы[номер];
        }
    }
}

}  // namespace
