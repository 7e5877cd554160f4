// The 120 attack records hold the figures the game's waves are built on: every batch's
// values, the bookkeeping of delayed batches, where the weather and air-strike actions
// stand, the counts per attack and per village, and the records known in full. Read
// from the same JSON the wave checker reads, so it does not matter how the table is
// written in the code.
//
// Index of this file:
// [SECTION] The figures
// [SECTION] Reading the table
// [SECTION] The tests
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "depot/attack_record.h"

namespace {

using nlohmann::json;

// ============================================================================================
// [SECTION] The figures
// ============================================================================================

const std::map<int, int> kStandardHealth = {{1, 100}, {2, 300}, {3, 400}, {4, 275},
                                            {5, 700}, {6, 500}, {7, 1000}};
// The batch sizes a record may use, checked by set membership. A batch without a readable count
// reads as 0 through num, and 0 is not in the set, so it fails too.
const std::set<int> kAllowedCounts = {1, 2, 5, 10, 20, 25, 30, 35, 50, 70, 100};

// Enemies sent by each attack, village by village.
const int kPerAttack[12][10] = {
    {11, 22, 30, 30, 50, 40, 50, 60, 50, 150},    {20, 50, 40, 70, 42, 24, 200, 80, 70, 140},
    {120, 70, 41, 45, 60, 60, 120, 30, 110, 200}, {120, 40, 120, 135, 100, 150, 100, 60, 50, 350},
    {200, 40, 130, 40, 42, 24, 200, 80, 70, 150}, {20, 70, 31, 27, 60, 60, 120, 30, 110, 100},
    {30, 40, 50, 35, 50, 100, 100, 60, 50, 210},  {200, 30, 30, 40, 62, 24, 180, 80, 70, 200},
    {70, 70, 31, 27, 60, 140, 120, 30, 110, 200}, {210, 40, 110, 35, 50, 100, 100, 110, 50, 300},
    {200, 30, 30, 40, 67, 48, 300, 80, 70, 220},  {100, 310, 130, 90, 90, 60, 240, 30, 110, 300},
};

// Expected totals for ten consecutive attacks. The fields mix units: immediate and delayed count
// batches, attacks_with_delayed counts attacks, enemies, by_kind, fast_enemies and largest_batch
// count enemies, and longest_delay is in milliseconds.
struct Village {
    int enemies;
    std::map<int, int> by_kind;
    int immediate, delayed, attacks_with_delayed, fast_enemies, longest_delay, largest_batch;
};
// These rows must agree with kPerAttack and with the whole-table totals, so changing one figure
// means changing the others. Village 1: its ten attacks 11+22+30+30+50+40+50+60+50+150 give 493,
// and so do its kinds, 70+203+100+120. The enemies of the twelve rows add up to 11063.
const Village kVillages[12] = {
    {493, {{1, 70}, {2, 203}, {3, 100}, {4, 120}}, 26, 11, 6, 100, 15000, 50},
    {736, {{1, 101}, {2, 241}, {3, 204}, {4, 110}, {5, 70}, {6, 10}}, 32, 7, 4, 40, 10400, 50},
    {856, {{1, 120}, {2, 140}, {3, 110}, {4, 220}, {5, 20}, {6, 246}}, 25, 13, 8, 70, 20400, 100},
    {1225, {{1, 70}, {2, 325}, {3, 340}, {4, 220}, {5, 270}}, 27, 8, 6, 120, 20400, 100},
    {976, {{1, 91}, {2, 201}, {3, 114}, {4, 90}, {5, 260}, {6, 220}}, 32, 7, 4, 53, 15000, 100},
    {628, {{1, 130}, {2, 50}, {3, 56}, {4, 220}, {5, 10}, {6, 162}}, 27, 8, 4, 41, 20000, 100},
    {725, {{1, 50}, {2, 40}, {3, 100}, {4, 220}, {5, 285}, {6, 20}, {7, 10}}, 27, 3, 3, 40, 10000, 100},
    {916, {{1, 61}, {2, 71}, {3, 94}, {4, 60}, {5, 340}, {6, 190}, {7, 100}}, 33, 5, 3, 85, 5400, 100},
    {858, {{1, 120}, {2, 40}, {3, 56}, {4, 220}, {5, 10}, {6, 302}, {7, 110}}, 27, 11, 6, 120, 20000, 100},
    {1105, {{1, 220}, {2, 175}, {3, 110}, {4, 220}, {5, 20}, {6, 100}, {7, 260}}, 28, 4, 3, 80, 10400, 100},
    {1085, {{1, 90}, {2, 191}, {3, 114}, {4, 190}, {5, 40}, {6, 130}, {7, 330}}, 35, 3, 2, 295, 25000, 100},
    {1460, {{1, 130}, {2, 100}, {3, 140}, {4, 250}, {5, 30}, {6, 420}, {7, 390}}, 27, 10, 5, 370, 20000, 100},
};

// The weather and air-strike actions: which attacks have them, first or last in the list.
std::map<int, std::vector<std::pair<std::string, bool>>> special_actions() {  // bool: first
    // The map is keyed by the 1-based attack number. The value is a list because an attack can
    // have two special actions: 16 opens with rain_on and ends with air_strike, and 86 opens with
    // rain_off and ends with air_strike.
    std::map<int, std::vector<std::pair<std::string, bool>>> s;
    for (int n : {5, 32, 62, 92}) s[n].push_back({"fog_on", true});
    for (int n : {9, 38, 70, 93}) s[n].push_back({"fog_off", false});
    for (int n : {16, 83}) s[n].push_back({"rain_on", true});
    s[19].push_back({"rain_off", false});
    s[86].push_back({"rain_off", true});
    // The sixth attack of each village, 6, 16, 26 and so on up to 116, which makes twelve strikes.
    for (int n = 6; n <= 120; n += 10) s[n].push_back({"air_strike", false});
    return s;
}
// Attack number to number of actions. For attacks not listed here or in full_records, the length
// is held only by toplam and by the length counts of the whole table.
const std::map<int, int> kFixedLengths = {{9, 6}, {38, 7}, {70, 4}, {93, 4}, {19, 5}, {16, 8}};

// The braces hold pairs that start with a string, which nlohmann::json turns into an object. The
// keys must match those that norm copies, or the field drops out of the comparison.
json batch(int fast, int count, int kind, int path, int health) {
    return {{"do", "batch"}, {"fast", fast}, {"count", count},
            {"kind", kind},  {"path", path}, {"health", health}};
}
// Adds the three fields a delayed batch has beyond an immediate one: slot counts from 1 within the
// attack, delay is in milliseconds, and done is 1 on the batch with the longest delay and 0 on the
// others.
json delayed(int fast, int count, int kind, int path, int health, int slot, int delay, int done) {
    return {{"do", "delayed"},  {"fast", fast}, {"count", count}, {"kind", kind}, {"path", path},
            {"health", health}, {"slot", slot}, {"delay", delay}, {"done", done}};
}
// The double braces matter: the outer pair makes an object with one key, where a single pair would
// make an array of two strings.
const json kStrike = {{"do", "air_strike"}};

// gecikmeli and yukari are json rather than int because null is one of their expected values and
// must stay distinct from 0.
struct FullRecord {
    int n, toplam, tamam;
    json gecikmeli, yukari;
    json actions;
};
// The six records the game fixes action by action: the first attack, the only one with three
// delayed batches, the longest record, and three village finals. Every other record is free
// within the counts and sums above, so none is written out here: a copy of the table as the
// code holds it would only say the code again.
std::vector<FullRecord> full_records() {
    // Each entry gives n, toplam, tamam, gecikmeli, yukari and then the actions in order. In
    // attack 6, toplam 5 is one batch, three delayed batches and the strike; the delays 5000,
    // 10000 and 15000 use slots 1 to 3, and the last carries done 1.
    return {
        {1,
         3,
         0,
         1,
         nullptr,
         {batch(0, 5, 1, 1, 30), batch(0, 5, 1, 2, 30), delayed(0, 1, 2, 2, 300, 1, 10000, 1)}},
        {6,
         5,
         0,
         1,
         nullptr,
         {batch(0, 10, 2, 1, 300), delayed(0, 10, 2, 2, 300, 1, 5000, 0),
          delayed(0, 10, 2, 2, 300, 2, 10000, 0), delayed(0, 10, 1, 2, 100, 3, 15000, 1), kStrike}},
        {16,
         8,
         1,
         0,
         nullptr,
         {{{"do", "rain_on"}},
          batch(0, 1, 1, 1, 100),
          batch(0, 1, 2, 1, 300),
          batch(0, 1, 3, 1, 400),
          batch(0, 1, 3, 2, 400),
          batch(1, 10, 4, 2, 275),
          batch(0, 10, 4, 2, 275),
          kStrike}},
        {60, 2, 1, 0, 1, {batch(0, 50, 6, 1, 500), batch(0, 50, 6, 2, 500)}},
        {110,
         4,
         0,
         1,
         1,
         {batch(0, 50, 6, 1, 500), batch(0, 50, 6, 2, 500), delayed(0, 50, 7, 2, 1000, 1, 15000, 0),
          delayed(1, 70, 7, 2, 1000, 2, 25000, 1)}},
        {120,
         4,
         0,
         1,
         1,
         {batch(0, 50, 6, 1, 500), batch(0, 50, 6, 2, 500), delayed(1, 100, 7, 2, 1000, 1, 5000, 0),
          delayed(1, 100, 7, 1, 1000, 2, 20000, 1)}},
    };
}

// ============================================================================================
// [SECTION] Reading the table
// ============================================================================================

int num(const json& a, const char* key) {
    // A field that is missing, null or not an integer reads as 0. Where null and 0 must be told
    // apart, as with gecikmeli and yukari, the tests compare the json value directly instead of
    // calling this.
    const auto it = a.find(key);
    return it != a.end() && it->is_number_integer() ? it->get<int>() : 0;
}
// The default covers an action without a "do" key. The argument must be a json object, since value
// throws on other types.
std::string what(const json& a) { return a.value("do", std::string()); }
bool is_batch(const json& a) { return what(a) == "batch" || what(a) == "delayed"; }

// The action as the checker compares it: only the fields that are present.
json norm(const json& a) {
    // A field written as null compares equal to one left out, and a key outside the list below is
    // ignored. A new action field has to be added to that list before the full-record comparison
    // can notice it.
    json out = json::object();
    for (const char* key : {"do", "fast", "count", "kind", "path", "health", "slot", "delay", "done"}) {
        const auto it = a.find(key);
        if (it != a.end() && !it->is_null()) out[key] = *it;
    }
    return out;
}

// Gives each test its own freshly parsed copy of the table, reached by attack number. The tests
// read through const references, so looking up a key cannot add it to the records.
class WaveFigures : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. The size check is what lets the tests
    // index attacks 1 to 120 without checking bounds again.
    void SetUp() override {
        records = json::parse(saldirilar_json(attack_table()));
        ASSERT_TRUE(records.is_array());
        ASSERT_EQ(records.size(), 120u);
    }
    // Attack numbers start at 1 and array positions at 0, so record(120) is records[119]. Passing
    // 0 would wrap round to a huge index.
    const json& record(int n) const { return records[static_cast<std::size_t>(n - 1)]; }
    const json& actions(int n) const { return record(n)["actions"]; }

    // Filled by SetUp and left unchanged by the tests. The references handed out by record and
    // actions point into it.
    json records;
};

// ============================================================================================
// [SECTION] The tests
// ============================================================================================

TEST_F(WaveFigures, EveryRecordKeepsItsBookkeeping) {
    // Checks one record at a time: its number and length, its delayed batches, its flags, and then
    // the place of its special actions.
    const auto specials = special_actions();
    for (int n = 1; n <= 120; ++n) {
        SCOPED_TRACE("attack " + std::to_string(n));
        const json& rec = record(n);
        const json& acts = actions(n);
        EXPECT_EQ(num(rec, "n"), n);
        EXPECT_EQ(num(rec, "toplam"), static_cast<int>(acts.size()));
        // Keeps the delayed batches in list order, because the slot check below relies on that
        // order.
        std::vector<json> late;
        for (const json& a : acts)
            if (what(a) == "delayed") late.push_back(a);
        // An attack with a delayed batch is not complete when its immediate actions have run, so
        // tamam is 0 here and completion is left to the done mark of one delayed batch.
        if (!late.empty()) {
            EXPECT_EQ(num(rec, "tamam"), 0);
            EXPECT_EQ(rec["gecikmeli"], 1);
            int longest = 0;
            for (std::size_t s = 0; s < late.size(); ++s) {
                // Slots run 1, 2, 3 in the order the delayed batches are listed, with no gap and
                // no repeat.
                EXPECT_EQ(num(late[s], "slot"), static_cast<int>(s) + 1);
                longest = std::max(longest, num(late[s], "delay"));
            }
            // The batch that comes last marks the attack as fully sent.
            int with_longest = 0;
            for (const json& a : late) {
                // Counts the batches that share the longest delay. With delays of 5000 and 10000
                // the second has done 1 and the count is 1.
                with_longest += num(a, "delay") == longest;
                EXPECT_EQ(num(a, "done"), num(a, "delay") == longest ? 1 : 0) << "after " << num(a, "delay");
            }
            // A tie for the longest delay would put done on two batches, and the attack would have
            // two ends. The count of exactly one rules that out.
            EXPECT_EQ(with_longest, 1);
        } else {
            EXPECT_EQ(num(rec, "tamam"), 1);
            // These three attacks have no delayed batch, yet their flag is null where the other
            // attacks without one have 0. Filling it in with 0 would fail here.
            if (n == 5 || n == 65 || n == 95) {
                EXPECT_TRUE(rec["gecikmeli"].is_null());
            } else {
                EXPECT_EQ(rec["gecikmeli"], 0);
            }
        }
        // Villages have ten attacks each, so a multiple of ten is a village's last. The flag is 1
        // there and null elsewhere, not 0.
        if (n % 10 == 0) {
            EXPECT_EQ(rec["yukari"], 1);
        } else {
            EXPECT_TRUE(rec["yukari"].is_null());
        }

        // Pairs the name of each action that is not a batch with its position in the list, so both
        // presence and place can be compared with the expected ones.
        std::vector<std::pair<std::string, std::size_t>> got;
        for (std::size_t j = 0; j < acts.size(); ++j)
            if (!is_batch(acts[j])) got.push_back({what(acts[j]), j});
        const auto it = specials.find(n);
        const std::size_t wanted = it == specials.end() ? 0 : it->second.size();
        // Matching the count first means that an extra weather or strike action fails even when
        // the expected ones are present. Being fatal, it also ends the test at this attack.
        ASSERT_EQ(got.size(), wanted);
        for (std::size_t k = 0; k < wanted; ++k) {
            const auto& [name, first] = it->second[k];
            // The search goes by name, so the order in which special_actions adds its entries does
            // not matter. In attack 16, rain_on must be found at position 0 and air_strike at 7,
            // the last of eight.
            const auto found =
                std::find_if(got.begin(), got.end(), [&](const auto& g) { return g.first == name; });
            ASSERT_NE(found, got.end()) << name;
            EXPECT_EQ(found->second, first ? 0 : acts.size() - 1) << name << (first ? " first" : " last");
        }
        const auto len = kFixedLengths.find(n);
        if (len != kFixedLengths.end()) {
            EXPECT_EQ(static_cast<int>(acts.size()), len->second);
        }
    }
}

TEST_F(WaveFigures, EveryBatchHasTheValuesOfItsKind) {
    for (int n = 1; n <= 120; ++n) {
        const json& acts = actions(n);
        for (std::size_t j = 0; j < acts.size(); ++j) {
            const json& a = acts[j];
            // An action that is not a batch must still be one of the five known names, so a
            // misspelt "do" fails here instead of being passed over.
            if (!is_batch(a)) {
                EXPECT_TRUE(what(a) == "fog_on" || what(a) == "fog_off" || what(a) == "rain_on" ||
                            what(a) == "rain_off" || what(a) == "air_strike")
                    << "attack " << n << " action " << j + 1 << ": " << a;
                continue;
            }
            SCOPED_TRACE("attack " + std::to_string(n) + " action " + std::to_string(j + 1));
            EXPECT_TRUE(num(a, "fast") == 0 || num(a, "fast") == 1);
            EXPECT_EQ(kAllowedCounts.count(num(a, "count")), 1u) << num(a, "count");
            // Fatal because the health lookup below uses at, which throws for a kind that is not
            // in the map.
            ASSERT_EQ(kStandardHealth.count(num(a, "kind")), 1u) << num(a, "kind");
            EXPECT_TRUE(num(a, "path") == 1 || num(a, "path") == 2);
            // The first attack's pumpkin heads are the one exception: 30, a gentle start.
            const bool gentle = n == 1 && what(a) == "batch" && num(a, "kind") == 1;
            // Attack 1 also has a delayed batch, of kind 2, and that one must have the usual 300.
            EXPECT_EQ(num(a, "health"), gentle ? 30 : kStandardHealth.at(num(a, "kind")));
        }
    }
}

// Totals over the 120 records. They catch a change that keeps each batch valid by itself, such as
// a count of 10 turned into 20.
TEST_F(WaveFigures, TheWholeTableAddsUp) {
    int batches = 0, immediate = 0, late = 0, fast_batches = 0, enemies = 0;
    std::map<int, int> by_count, records_by_length, delays, records_by_late, first_attack;
    std::vector<int> three_late;
    for (int n = 1; n <= 120; ++n) {
        const json& acts = actions(n);
        records_by_length[static_cast<int>(acts.size())] += 1;
        int late_here = 0;
        for (const json& a : acts) {
            if (!is_batch(a)) continue;
            ++batches;
            (what(a) == "batch" ? immediate : late) += 1;
            fast_batches += num(a, "fast") == 1;
            by_count[num(a, "count")] += 1;
            enemies += num(a, "count");
            // emplace leaves an existing entry alone, and attacks are visited in rising order, so
            // each kind keeps the first attack that sends it.
            first_attack.emplace(num(a, "kind"), n);
            if (what(a) == "delayed") {
                ++late_here;
                delays[num(a, "delay")] += 1;
            }
        }
        // Attacks without a delayed batch are left out, so the expected map has no entry for 0.
        if (late_here) records_by_late[late_here] += 1;
        if (late_here == 3) three_late.push_back(n);
    }
    // The figures are tied together: 346 immediate and 90 delayed batches make 436.
    EXPECT_EQ(batches, 436);
    EXPECT_EQ(immediate, 346);
    EXPECT_EQ(late, 90);
    EXPECT_EQ(fast_batches, 61);
    EXPECT_EQ(by_count[10], 177);
    EXPECT_EQ(by_count[20], 87);
    EXPECT_EQ(by_count[50], 78);
    EXPECT_EQ(enemies, 11063);
    // Length to number of records. The lengths add up to 460 actions, which is the 436 batches
    // plus the 24 weather and strike actions of special_actions.
    EXPECT_EQ(records_by_length,
              (std::map<int, int>{{2, 21}, {3, 31}, {4, 35}, {5, 20}, {6, 7}, {7, 5}, {8, 1}}));
    EXPECT_EQ(delays, (std::map<int, int>{{5000, 35},
                                          {5400, 5},
                                          {10000, 19},
                                          {10100, 1},
                                          {10400, 3},
                                          {15000, 13},
                                          {20000, 11},
                                          {20400, 2},
                                          {25000, 1}}));
    // 19 attacks with one delayed batch, 34 with two and one with three give 19 + 68 + 3 = 90, the
    // number of delayed batches above.
    EXPECT_EQ(records_by_late, (std::map<int, int>{{1, 19}, {2, 34}, {3, 1}}));
    EXPECT_EQ(three_late, (std::vector<int>{6}));
    EXPECT_EQ(first_attack, (std::map<int, int>{{1, 1}, {2, 1}, {3, 7}, {4, 9}, {5, 12}, {6, 19}, {7, 70}}));
}

TEST_F(WaveFigures, EachVillageAndEachAttackSendsItsEnemies) {
    for (int v = 1; v <= 12; ++v) {
        SCOPED_TRACE("village " + std::to_string(v));
        const Village& want = kVillages[v - 1];
        int enemies = 0, immediate = 0, late = 0, fast = 0, longest = 0, largest = 0;
        std::map<int, int> by_kind;
        std::set<int> attacks_with_late, paths;
        for (int k = 0; k < 10; ++k) {
            // Village v covers attacks 10(v-1)+1 to 10v: for v = 7 and k = 9 this gives 70.
            const int n = 10 * (v - 1) + k + 1;
            int sent = 0;
            for (const json& a : actions(n)) {
                if (!is_batch(a)) continue;
                const int count = num(a, "count");
                sent += count;
                by_kind[num(a, "kind")] += count;
                (what(a) == "batch" ? immediate : late) += 1;
                if (what(a) == "delayed") {
                    // A set, so an attack with two delayed batches counts once here but twice in
                    // late.
                    attacks_with_late.insert(n);
                    longest = std::max(longest, num(a, "delay"));
                }
                // Adds the enemies of the batch, unlike fast_batches in the whole-table test,
                // which counts batches.
                if (num(a, "fast") == 1) fast += count;
                largest = std::max(largest, count);
                paths.insert(num(a, "path"));
            }
            EXPECT_EQ(sent, kPerAttack[v - 1][k]) << "attack " << n;
            enemies += sent;
        }
        EXPECT_EQ(enemies, want.enemies);
        EXPECT_EQ(by_kind, want.by_kind);
        EXPECT_EQ(immediate, want.immediate);
        EXPECT_EQ(late, want.delayed);
        EXPECT_EQ(static_cast<int>(attacks_with_late.size()), want.attacks_with_delayed);
        EXPECT_EQ(fast, want.fast_enemies);
        EXPECT_EQ(longest, want.longest_delay);
        EXPECT_EQ(largest, want.largest_batch);
        // Both paths must be used somewhere in the village's ten attacks; a single attack may keep
        // to one.
        EXPECT_EQ(paths, (std::set<int>{1, 2}));
    }
}

TEST_F(WaveFigures, TheRecordsKnownInFullAreThoseRecords) {
    for (const FullRecord& want : full_records()) {
        SCOPED_TRACE("attack " + std::to_string(want.n));
        const json& rec = record(want.n);
        EXPECT_EQ(num(rec, "toplam"), want.toplam);
        EXPECT_EQ(num(rec, "tamam"), want.tamam);
        EXPECT_EQ(rec["gecikmeli"], want.gecikmeli);
        EXPECT_EQ(rec["yukari"], want.yukari);
        // Starting from empty arrays keeps both sides arrays even with no actions. Arrays compare
        // in order, so two swapped actions fail, while the order of keys inside an action does not
        // matter.
        json got = json::array(), expected = json::array();
        for (const json& a : rec["actions"]) got.push_back(norm(a));
        for (const json& a : want.actions) expected.push_back(norm(a));
        EXPECT_EQ(got, expected);
    }
    // The first watchers: one delayed batch of 10 on the green path, 10 s into attack 70.
    std::vector<json> watchers;
    for (const json& a : actions(70))
        if (is_batch(a) && num(a, "kind") == 7) watchers.push_back(a);
    // Fatal because the checks below read watchers[0].
    ASSERT_EQ(watchers.size(), 1u);
    EXPECT_EQ(what(watchers[0]), "delayed");
    EXPECT_EQ(num(watchers[0], "count"), 10);
    EXPECT_EQ(num(watchers[0], "path"), 2);
    EXPECT_EQ(num(watchers[0], "delay"), 10000);
    EXPECT_EQ(num(watchers[0], "health"), 1000);
}

}  // namespace
