/*
 * Checks a growing list of timed events: adding and reading entries, counting and summing them
 * over a time interval, and storing them as INI text. Point events have a start and a stored
 * duration of -1, while duration events keep the length they were given. SumDurationsByKey takes
 * its names from the enabled slots of a CEventKeyTable, so the order of its results follows that
 * table and not the log. FromIniText replaces the content of the log, which several tests prove by
 * adding a stale entry first.
 */
#include "core/model/event_log.h"

#include <gtest/gtest.h>

#include <string>

#include "core/model/event_key_table.h"
#include "core/model/german_locale.h"

namespace kestrova {
namespace {

TEST(EventLogTest, GrowsPastItsCapacityKeepingEveryEntry) {
  CEventLog log;
  EXPECT_EQ(log.GetCapacity(), 1000);
  // The start time equals the index, so reading entries 0 and 1000 afterwards shows that growing
  // from 1000 to 2000 kept old entries and stored the new one.
  for (int i = 0; i < 1001; ++i) log.Add(CEventLog::kDurationEvent, "e", float(i), 1.0f);
  EXPECT_EQ(log.GetCapacity(), 2000);
  EXPECT_EQ(log.GetCount(), 1001);
  int type = -1;
  std::string name;
  float start = 0, duration = 0;
  ASSERT_TRUE(log.GetEntry(0, type, name, start, duration));
  EXPECT_EQ(start, 0.0f);
  ASSERT_TRUE(log.GetEntry(1000, type, name, start, duration));
  EXPECT_EQ(start, 1000.0f);
  EXPECT_FALSE(log.GetEntry(1001, type, name, start, duration));
  EXPECT_FALSE(log.GetEntry(-1, type, name, start, duration));
  // Clear drops the entries but keeps the enlarged capacity.
  log.Clear();
  EXPECT_EQ(log.GetCount(), 0);
  EXPECT_EQ(log.GetCapacity(), 2000);
}

TEST(EventLogTest, PointEventsHaveNoDurationAndNamesAreCut) {
  CEventLog log;
  // The 9.0 is ignored for a point event, and the 60-byte name is cut to the limit of 51.
  log.Add(CEventLog::kPointEvent, std::string(60, 'n'), 2.0f, 9.0f);
  int type = 0;
  std::string name;
  float start = 0, duration = 0;
  log.GetEntry(0, type, name, start, duration);
  EXPECT_EQ(type, CEventLog::kPointEvent);
  EXPECT_EQ(duration, -1.0f);
  EXPECT_EQ(name, std::string(51, 'n'));

  // A name of 25 Han characters is 50 GBK bytes but 75 UTF-8 bytes: it is kept
  // whole, and counting by that name finds it.
  std::string han;
  for (int i = 0; i < 25; ++i) han += "静";
  log.Add(CEventLog::kPointEvent, han, 3.0f, 0.0f);
  log.GetEntry(1, type, name, start, duration);
  EXPECT_EQ(name, han);
  EXPECT_EQ(log.CountByName(han, 0, 10), 1);
  log.Add(CEventLog::kPointEvent, han + "止", 4.0f, 0.0f);  // 52 GBK bytes: cut
  // Cutting at byte 51 would split the 26th character, so the name ends at byte 50 and equals the
  // previous one.
  log.GetEntry(2, type, name, start, duration);
  EXPECT_EQ(name, han);
}

TEST(EventLogTest, CountsAndSumsInsideTheOpenInterval) {
  CEventLog log;
  log.Add(CEventLog::kPointEvent, "sniff", 10.0f, 0);  // on the bound: not counted
  log.Add(CEventLog::kPointEvent, "sniff", 10.5f, 0);
  // The start alone decides: this event runs on to 21.9, past the bound, yet its full 2.0 is
  // counted.
  log.Add(CEventLog::kDurationEvent, "sniff", 19.9f, 2.0f);
  log.Add(CEventLog::kDurationEvent, "Sniff", 12.0f, 4.0f);  // other name
  log.Add(CEventLog::kDurationEvent, "rear", 15.0f, 1.5f);
  log.Add(CEventLog::kDurationEvent, "rear", 15.0f, 0.25f);
  log.Add(CEventLog::kDurationEvent, "rear", 20.0f, 8.0f);  // on the bound
  EXPECT_EQ(log.CountByName("sniff", 10, 20), 2);

  CEventKeyTable keys;
  keys.SetKey(1, 'R', "rear", "");
  keys.SetKey(1, 'S', "sniff", "");
  keys.SetKey(1, 'T', "unused", "");
  // One sum per enabled key, in letter order R, S, T. For "rear" that is 1.5 + 0.25; the 8.0
  // starting at 20 stays out.
  std::vector<float> sums = log.SumDurationsByKey(keys, 10, 20);
  ASSERT_EQ(sums.size(), 3u);
  EXPECT_FLOAT_EQ(sums[0], 1.75f);
  // Adding the -1 of the point event at 10.5 would give 1.0 here.
  EXPECT_FLOAT_EQ(sums[1], 2.0f);  // the point events add nothing
  EXPECT_FLOAT_EQ(sums[2], 0.0f);
}

TEST(EventLogTest, IniTextExactBytesAndRoundTrip) {
  // Has to be in place before the text is made: German uses a decimal comma, so locale-dependent
  // formatting would write 3,46. The old locale returns when the test ends.
  test::GermanLocale de;
  ASSERT_TRUE(de.ok()) << "de_DE.UTF-8 is not installed";
  CEventLog log;
  // Two decimals are stored, so 3.456 comes back as 3.46 and 4.126 as 4.13. The checks after
  // reading compare with the rounded numbers.
  log.Add(CEventLog::kPointEvent, "sniff", 3.456f, 0);
  log.Add(CEventLog::kDurationEvent, "理毛", 12.0f, 4.126f);
  auto text = log.ToIniText();
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text,
            "[EventNum]\r\nTitle=2\r\n"
            "[Event0]\r\nEventType=1\r\nName=sniff\r\nStart=3.46\r\nDuration=-1.00\r\n"
            "[Event1]\r\nEventType=0\r\nName=理毛\r\nStart=12.00\r\nDuration=4.13\r\n");

  CEventLog back;
  back.Add(CEventLog::kPointEvent, "stale", 1.0f, 0);
  ASSERT_TRUE(back.FromIniText(*text));
  ASSERT_EQ(back.GetCount(), 2);
  int type = 0;
  std::string name;
  float start = 0, duration = 0;
  back.GetEntry(0, type, name, start, duration);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(name, "sniff");
  EXPECT_FLOAT_EQ(start, 3.46f);
  EXPECT_EQ(duration, -1.0f);
  back.GetEntry(1, type, name, start, duration);
  EXPECT_EQ(name, "理毛");
  EXPECT_FLOAT_EQ(duration, 4.13f);
}

TEST(EventLogTest, EmptyLogWritesNothingAndReadsBackEmpty) {
  CEventLog log;
  // Success with an empty string, not an empty optional, which stands for a log that cannot be
  // written.
  EXPECT_EQ(log.ToIniText(), std::string());
  CEventLog back;
  back.Add(CEventLog::kPointEvent, "stale", 1.0f, 0);
  EXPECT_TRUE(back.FromIniText(""));
  EXPECT_EQ(back.GetCount(), 0);
  back.Add(CEventLog::kPointEvent, "stale", 1.0f, 0);
  EXPECT_TRUE(back.FromIniText("[Other]\r\nx=1\r\n"));  // no count: no events
  EXPECT_EQ(back.GetCount(), 0);
}

TEST(EventLogTest, StoredCountIsBounded) {
  // A negative count, a count far beyond the text, and a count of three with entry sections for
  // two. The count must be checked before it is used to size or fill the log.
  const char* damaged[] = {
      "[EventNum]\r\nTitle=-3\r\n",
      "[EventNum]\r\nTitle=2147483647\r\n[Event0]\r\nName=a\r\n",
      "[EventNum]\r\nTitle=3\r\n[Event0]\r\nName=a\r\n[Event1]\r\nName=b\r\n",
  };
  for (const char* text : damaged) {
    CEventLog log;
    EXPECT_FALSE(log.FromIniText(text)) << text;
    EXPECT_EQ(log.GetCount(), 0);
  }
  // A missing entry section still reads with the defaults, as long as the
  // count is one the text can hold.
  CEventLog log;
  EXPECT_TRUE(log.FromIniText("[EventNum]\r\nTitle=2\r\n[Event0]\r\nName=a\r\n[Other]\r\n"));
  EXPECT_EQ(log.GetCount(), 2);
}

}  // namespace
}  // namespace kestrova
