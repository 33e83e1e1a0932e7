/*
 * Generates workload files: a calendar text in a fixed column layout, a Latin-to-Cyrillic
 * dictionary built from that calendar's own words and phrases, and a list of indented name lines.
 * All three get person and festival names from name(), which turns an index into a three-syllable
 * name, so the dictionary can hold names that the calendar draws (indices below names_in_calendar)
 * as well as names from ranges offset past that bound. Calendar_writer carries the lunar state
 * (tithi, yoga, naksatra, masa, year) from day to day, writes each day's lines into a buffer until
 * the body's line budget is used up, and then appends a fixed footer. Every random choice comes
 * from a Random seeded by the caller, so the same arguments give the same files.
 */
#include "workload.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <stdexcept>
#include <utility>

namespace workload {

std::uint64_t Random::next() {
    // Adds a fixed increment to the state and mixes the sum with three xor-shift and multiply
    // steps, so consecutive calls differ and equal states give equal outputs.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

namespace {

using Words = std::vector<std::string_view>;

// A syllable is a consonant onset and one vowel letter, so a name splits into its syllables in
// one way only and different syllable triples give different names.
constexpr std::array<std::string_view, 30> onsets = {
    "b",  "bh", "c", "d", "dh", "g",  "gh", "j",  "k",  "kh", "kr", "l", "m",  "n",  "p",
    "ph", "pr", "r", "s", "sr", "sv", "t",  "th", "tr", "v",  "y",  "h", "ks", "dr", "gr"};
// The 30 onsets times 5 vowels give 150 syllables, which name() uses as the digits of a base-150
// number.
constexpr std::array<std::string_view, 5> vowels = {"a", "i", "u", "e", "o"};

const Words months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const Words weekdays = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
const Words tithis = {"Pratipat", "Dvitiya", "Tritiya",   "Caturthi",  "Pancami",
                      "Sasti",    "Saptami", "Astami",    "Navami",    "Dasami",
                      "Ekadasi",  "Dvadasi", "Trayodasi", "Caturdasi", "Amavasya"};
const Words yogas = {"Viskumba", "Priti",   "Ayusmana", "Saubhagya", "Sobana",    "Atiganda",
                     "Sukarma",  "Dhriti",  "Sula",     "Ganda",     "Vriddhi",   "Dhruva",
                     "Vyagata",  "Harsana", "Vajra",    "Siddhi",    "Vyatipata", "Variyana",
                     "Parigha",  "Siva",    "Siddha",   "Sadhya",    "Subha",     "Sukla",
                     "Brahma",   "Indra",   "Vaidhriti"};
const Words naksatras = {"Asvini",        "Bharani",       "Krittika",       "Rohini",
                         "Mrigasira",     "Ardra",         "Punarvasu",      "Pusyami",
                         "Aslesa",        "Magha",         "Purva-phalguni", "Uttara-phalguni",
                         "Hasta",         "Citra",         "Swati",          "Visakha",
                         "Anuradha",      "Jyestha",       "Mula",           "Purva-asadha",
                         "Uttara-asadha", "Sravana",       "Dhanista",       "Satabhisa",
                         "Purva-bhadra",  "Uttara-bhadra", "Revati"};
// In calendar order; the Gaurabda year begins with Visnu.
const Words masas = {"Visnu",      "Madhusudana", "Trivikrama", "Vamana",   "Sridhara", "Hrsikesa",
                     "Padmanabha", "Damodara",    "Kesava",     "Narayana", "Madhava",  "Govinda"};
// Index of "Narayana" in masas; the writer starts in this masa.
constexpr std::size_t narayana = 9;
// The sign that the sun enters in each month, January first.
const Words rasis = {"Makara", "Kumbha", "Mina",  "Mesa", "Vrsabha", "Mithuna",
                     "Karka",  "Simha",  "Kanya", "Tula", "Vrscika", "Dhanus"};
const Words signs = {"Capricorn", "Aquarius", "Pisces", "Aries", "Taurus",  "Gemini",
                     "Cancer",    "Leo",      "Virgo",  "Libra", "Scorpio", "Sagittarius"};
const Words ekadasis = {
    "Sat-tila",  "Bhaimi",    "Vijaya", "Amalaki vrata", "Papamocani", "Kamada",
    "Varuthini", "Mohini",    "Apara",  "Padmini",       "Parama",     "Pandava Nirjala",
    "Yogini",    "Sayana",    "Kamika", "Pavitraropana", "Annada",     "Parsva",
    "Indira",    "Pasankusa", "Rama",   "Utthana",       "Utpanna",    "Moksada"};
const Words festivals = {
    "Ganga Sagara Mela",
    "Vasanta Pancami",
    "Sarasvati Puja",
    "Bhismastami",
    "Siva Ratri",
    "Gaura Purnima: Appearance of Sri Caitanya Mahaprabhu",
    "Rama Navami: Appearance of Lord Sri Ramacandra",
    "Aksaya Trtiya. Candana Yatra starts. (Continues for 21 days)",
    "Nrsimha Caturdasi: Appearance of Lord Nrsimhadeva",
    "Snana Yatra",
    "Gundica Marjana",
    "Ratha Yatra",
    "Hera Pancami (4 days after Ratha Yatra)",
    "Return Ratha (8 days after Ratha Yatra)",
    "Guru (Vyasa) Purnima",
    "First month of Caturmasya begins [PURNIMA SYSTEM]",
    "Last day of the first Caturmasya month [PURNIMA SYSTEM]",
    "(green leafy vegetable fast for one month)",
    "Radha Govinda Jhulana Yatra begins",
    "Jhulana Yatra ends",
    "Lord Balarama -- Appearance",
    "Sri Krsna Janmastami: Appearance of Lord Sri Krsna",
    "Nandotsava",
    "Radhastami: Appearance of Srimati Radharani",
    "Ananta Caturdasi Vrata",
    "Durga Puja",
    "Ramacandra Vijayotsava",
    "Laksmi Puja",
    "Dipa dana, Dipavali, (Kali Puja)",
    "Go Puja. Go Krda. Govardhana Puja.",
    "Appearance of Radha Kunda, snana dana",
    "Gopastami, Gosthastami",
    "Jagaddhatri Puja",
    "Tulasi-Saligrama Vivaha (marriage)",
    "First day of Bhisma Pancaka",
    "Last day of Bhisma Pancaka",
    "Advent of Srimad Bhagavad-gita",
    "Katyayani vrata begins",
    "Katyayani vrata ends",
    "Odana sasthi",
    "Sri Krsna Pusya Abhiseka",
    "Srila Prabhupada's arrival in the USA",
    "Tulasi Jala Dan begins.",
    "(Fasting is done yesterday)",
    "Trisprsa Mahadvadasi",
};

// The repeats weight the choice: four of the seven slots give "Sri", two "Srila" and one
// "Srimati".
const Words prefixes = {"Sri", "Sri", "Sri", "Sri", "Srila", "Srila", "Srimati"};
// The empty entry gives a name with no title; subject() then adds no trailing space.
const Words titles = {"Pandita",      "Thakura",     "Gosvami",  "Acarya", "Prabhu",
                      "Dasa Thakura", "Dasa Babaji", "Kaviraja", ""};
const Words consort_titles = {"Devi", "Thakurani"};
// The text before and after the name of a festival.
const std::array<std::pair<std::string_view, std::string_view>, 5> festival_forms = {{
    {"", " Puja"},
    {"", " Yatra"},
    {"Sri Krsna ", " Utsava"},
    {"Festival of ", ""},
    {"", " Mahotsava"},
}};

// Equals the width of the date columns of a day line ("%2u %s %d %s   " with a four-digit year is
// 17 characters), so event lines start under the tithi column.
constexpr std::size_t event_indent = 17;
// The footer written by footer() has exactly ten lines, the last with no line break, so a long
// enough body makes the file exactly the requested number of lines.
constexpr std::size_t footer_lines = 10;

std::string two_digits(unsigned value) {
    // Keeps only the last two decimal digits, e.g. 125 gives "25".
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string clock_time(unsigned minutes) {
    // Wraps at 24 hours: 1500 minutes gives 25 % 24 = 1 hour, "01:00".
    return two_digits(minutes / 60 % 24) + ":" + two_digits(minutes % 60);
}

// One name in five names a festival, the others name persons.
bool names_person(std::size_t index) {
    // Indices 4, 9, 14 and so on name festivals.
    return index % 5 != 4;
}

// Spreads neighbouring indices over the prefixes, titles and festival forms.
std::size_t mixed(std::size_t index) {
    // The mix depends only on the index, so the same index always gets the same prefix, title and
    // festival form.
    return Random(index).next() >> 8;
}

std::string_view person_prefix(std::size_t index) {
    return prefixes[mixed(index) % prefixes.size()];
}

std::string person_title(std::size_t index) {
    const Words& list = person_prefix(index) == "Srimati" ? consort_titles : titles;
    // Dividing by the prefix count uses other digits of the mix than person_prefix did, so title
    // and prefix vary apart; a "Srimati" person only gets a consort title.
    return std::string(list[mixed(index) / prefixes.size() % list.size()]);
}

// "Srila Gopinatha Gosvami" for a person; "Gopinatha Puja" and the like for a festival.
std::string subject(std::size_t index) {
    if (!names_person(index)) {
        const auto& [before, after] = festival_forms[mixed(index) % festival_forms.size()];
        return std::string(before) + name(index) + std::string(after);
    }
    std::string text = std::string(person_prefix(index)) + " " + name(index);
    const std::string title = person_title(index);
    return title.empty() ? text : text + " " + title;
}

std::string hyphens(std::size_t count) {
    return std::string(count, '-');
}

class Calendar_writer {
  public:
    // Reserves footer_lines of the requested total for the footer, so a request of ten lines or
    // fewer leaves an empty body and the file is just the footer. Throws if the file cannot be
    // opened.
    Calendar_writer(const std::filesystem::path& file, std::size_t lines, std::uint64_t seed)
        : out_(file, std::ios::binary),
          body_lines_(lines > footer_lines ? lines - footer_lines : 0),
          random_(seed) {
        if (!out_) throw std::runtime_error("cannot write " + file.string());
        buffer_.reserve(1 << 20);
    }

    // Day lines may be cut off partway through once the budget is reached, because line() silently
    // drops anything past it; the footer goes straight into the buffer and is never cut.
    void write() {
        masa_header();
        while (!full()) {
            day();
            advance();
        }
        footer();
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        if (!out_.flush()) throw std::runtime_error("cannot write the calendar");
    }

  private:
    bool full() const { return written_ >= body_lines_; }

    // Once the budget is reached, further lines are dropped. The buffer is written out each time
    // it reaches 1 MiB, the same size the constructor reserves.
    void line(std::string_view text) {
        if (full()) return;
        buffer_ += text;
        buffer_ += "\r\n";
        ++written_;
        if (buffer_.size() >= (1 << 20)) {
            out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
            buffer_.clear();
        }
    }

    void masa_header() {
        const std::string title = masa_name_ + " Masa, Gaurabda " + std::to_string(gaurabda_);
        // Centres the title in 82 columns; "Narayana Masa, Gaurabda 539" is 27 characters, so it
        // gets 27 spaces of padding.
        std::string header(title.size() < 82 ? (82 - title.size()) / 2 : 0, ' ');
        header += title;
        // Starts the build text at column 64, or one space after the title if that is further
        // right; in the example above, 54 characters are padded to 64.
        header.resize(std::max<std::size_t>(header.size() + 1, 64), ' ');
        header += "GCal 11, Build 5";
        line("");
        line(header);
        line("");
        line("                       Mayapur [India] (23N25 88E23, +5:30)");
        line("");
        line(" DATE            TITHI                         PAKSA YOGA      NAKSATRA       FAST ");
        line(hyphens(90));
    }

    void day() {
        std::vector<std::string> events;
        std::string tithi = tithi_name();
        bool fast = false;
        // The day after an Ekadasi fast begins with the break-fast line.
        if (break_fast_due_) {
            events.push_back(break_fast());
            break_fast_due_ = false;
        }
        // After an Ekadasi marked not suitable, the next day's Dvadasi (tithi 11 in its half)
        // takes the fast and may also be marked Trisprsa Mahadvadasi.
        if (dvadasi_fast_due_ && tithi_ % 15 == 11) {
            tithi += " (suitable for fasting)";
            fast = true;
            events.push_back(fasting_for_ekadasi());
            if (random_.chance(50)) events.emplace_back("Trisprsa Mahadvadasi");
        }
        // Cleared every day, so the carried fast only reaches the very next day; if that day is
        // not Dvadasi because the tithi repeated or skipped, no Dvadasi fast is written.
        dvadasi_fast_due_ = false;
        // Tithi 10 within a half is Ekadasi.
        if (tithi_ % 15 == 10) ekadasi(tithi, fast, events);
        add_random_events(events);
        if (random_.chance(6)) {
            events.emplace_back("(Fast today)");
            fast = true;
        }
        line(day_line(tithi, fast));
        for (const std::string& event : events) line(std::string(event_indent, ' ') + event);
        // The sankranti line follows the events of that day.
        if (is_sankranti_day()) line(sankranti());
    }

    void ekadasi(std::string& tithi, bool& fast, std::vector<std::string>& events) {
        // Most Ekadasis are suitable; the rest pass the fast to the next day through
        // dvadasi_fast_due_.
        if (random_.chance(88)) {
            tithi += " (suitable for fasting)";
            fast = true;
            events.push_back(fasting_for_ekadasi());
        } else {
            tithi += " (not suitable for fasting)";
            dvadasi_fast_due_ = true;
        }
    }

    std::string fasting_for_ekadasi() {
        // Arms the break-fast line for the following day; Ekadasi names are used in list order and
        // wrap after 24.
        break_fast_due_ = true;
        return "Fasting for " + std::string(ekadasis[ekadasi_++ % ekadasis.size()]) + " Ekadasi";
    }

    std::string break_fast() {
        // Minutes after midnight: a draw of 15 gives start 300 (05:00), and a second draw of 30
        // gives end 420 (07:00), so the text is "Break fast 05:00 - 07:00 (LT)".
        const unsigned start = 285 + static_cast<unsigned>(random_.below(100));
        const unsigned end = start + 90 + static_cast<unsigned>(random_.below(160));
        return "Break fast " + clock_time(start) + " - " + clock_time(end) + " (LT)";
    }

    void add_random_events(std::vector<std::string>& events) {
        const std::size_t roll = random_.below(100);
        // Rolls 0 to 29 add one event, 30 to 37 add two, 38 to 40 add three, and any other roll
        // adds none.
        const int count = roll < 30 ? 1 : roll < 38 ? 2 : roll < 41 ? 3 : 0;
        for (int i = 0; i < count; ++i) events.push_back(random_event());
    }

    std::string random_event() {
        if (random_.chance(40)) return std::string(festivals[random_.below(festivals.size())]);
        // Festival-type indices get no appearance or disappearance suffix.
        const std::size_t index = random_.below(names_in_calendar);
        if (!names_person(index)) return subject(index);
        return subject(index) + (random_.chance(50) ? " -- Appearance" : " -- Disappearance");
    }

    std::string tithi_name() const {
        const std::size_t in_paksa = tithi_ % 15;
        // tithi_ runs from 0 to 29; the 15th tithi of the first half (0 to 14) is Amavasya and
        // that of the second half is Purnima. For example, 27 gives in_paksa 12, "Trayodasi".
        if (in_paksa == 14) return tithi_ < 15 ? "Amavasya" : "Purnima";
        return std::string(tithis[in_paksa]);
    }

    std::string day_line(const std::string& tithi, bool fast) const {
        const std::chrono::year_month_day date{date_};
        const std::chrono::weekday weekday{date_};
        char head[64];
        // The widest tithi text, "Ekadasi (not suitable for fasting)", is exactly 34 characters,
        // which keeps the head at 63 characters inside the 64-byte buffer. 'K' marks the first
        // half and 'G' the second.
        std::snprintf(head, sizeof head, "%2u %s %d %s   %-34s%c %-10s",
                      static_cast<unsigned>(date.day()),
                      months[static_cast<unsigned>(date.month()) - 1].data(),
                      static_cast<int>(date.year()), weekdays[weekday.c_encoding()].data(),
                      tithi.c_str(), tithi_ < 15 ? 'K' : 'G', yogas[yoga_].data());
        std::string text = head;
        const std::size_t naksatra_column = text.size();
        text += naksatras[naksatra_];
        if (fast) {
            // Puts '*' 16 columns into the naksatra field, or one space after the name if the name
            // is longer; the longest name, "Uttara-phalguni" (15 characters), still leaves one
            // space.
            text.resize(std::max(text.size() + 1, naksatra_column + 16), ' ');
            text += '*';
        }
        return text;
    }

    bool is_sankranti_day() const {
        const std::chrono::year_month_day date{date_};
        const unsigned month = static_cast<unsigned>(date.month());
        // One day per month: March gives 13 + 3 = 16, and May gives 13 + 0 = 13.
        return static_cast<unsigned>(date.day()) == 13 + month % 5;
    }

    std::string sankranti() {
        const std::chrono::year_month_day date{date_};
        const unsigned month = static_cast<unsigned>(date.month()) - 1;
        const std::string inner = std::string(rasis[month]) + " Sankranti (Sun enters " +
                                  std::string(signs[month]) + " on " +
                                  std::to_string(static_cast<unsigned>(date.day())) + " " +
                                  std::string(months[month]) + ", " +
                                  clock_time(static_cast<unsigned>(random_.below(1440))) + " LT)";
        // Pads a 70-character text with 5 hyphens on each side, giving 82 characters in all; a
        // text of 80 characters or more gets 3 hyphens on each side.
        const std::size_t side = inner.size() < 80 ? (80 - inner.size()) / 2 : 3;
        return hyphens(side) + " " + inner + " " + hyphens(side);
    }

    void footer() {
        // Ten lines: two blank lines, hyphens, "Notes:", a blank line, two legend lines, two blank
        // lines and the generator line, which has no line break.
        buffer_ +=
            "\r\n\r\n" + hyphens(80) +
            "\r\nNotes:\r\n\r\nDST - Time is in 'Daylight Saving Time'\r\n"
            "LT  - Time is in 'Local Time'\r\n\r\n\r\nGenerated by Gaurabda Calendar 11, Build 5";
    }

    // Moves to the next day: the tithi usually by one, now and then by two or none, as the
    // moon's days fall on the solar ones; a masa ends after Purnima.
    void advance() {
        date_ += std::chrono::days{1};
        const std::size_t roll = random_.below(64);
        // Roll 0 skips a tithi, roll 1 repeats one, and any other roll steps by one.
        const std::size_t step = roll == 0 ? 2 : roll == 1 ? 0 : 1;
        // A masa begins whenever the tithi passes 29 (Purnima): from 28, a step of 2 reaches 30,
        // starting a new masa at tithi 0. From 29, a step of 0 repeats Purnima with no new masa.
        const bool new_masa = tithi_ + step >= 30;
        tithi_ = (tithi_ + step) % 30;
        yoga_ = (yoga_ + (random_.below(30) == 0 ? 2 : 1)) % yogas.size();
        naksatra_ = (naksatra_ + (random_.below(30) == 0 ? 2 : 1)) % naksatras.size();
        // Once the body is full, no masa advances and no header is written.
        if (new_masa && !full()) {
            next_masa();
            masa_header();
        }
    }

    // Every 33rd masa is the leap month, after which the month before it comes once more.
    void next_masa() {
        const bool after_leap = masa_name_ == "Purusottama-adhika";
        // The 33rd, 66th and every later multiple of 33 masa begun is the leap month; masa_ is not
        // moved, so the masa after the leap repeats the one before it.
        if (++masas_begun_ % 33 == 0) {
            masa_name_ = "Purusottama-adhika";
            return;
        }
        if (!after_leap) {
            masa_ = (masa_ + 1) % masas.size();
            // The year changes when Visnu begins: from the start at index 9, the third masa begun
            // wraps to 0 and gaurabda_ becomes 540.
            if (masa_ == 0) ++gaurabda_;
        }
        masa_name_ = std::string(masas[masa_]);
    }

    std::ofstream out_;
    std::string buffer_;
    std::size_t body_lines_;
    std::size_t written_ = 0;
    Random random_;
    // tithi_ stays in 0 to 29, and yoga_ and naksatra_ are indices into their lists.
    std::chrono::sys_days date_{std::chrono::year{2026} / 1 / 1};
    std::size_t tithi_ = 27;  // Trayodasi of the bright half
    std::size_t yoga_ = 22;
    std::size_t naksatra_ = 3;
    std::size_t masa_ = narayana;
    std::string masa_name_ = std::string(masas[narayana]);
    unsigned gaurabda_ = 539;
    std::size_t masas_begun_ = 0;
    std::size_t ekadasi_ = 0;
    bool break_fast_due_ = false;
    bool dvadasi_fast_due_ = false;
};

// The pieces that the word pass cuts a text into.
void add_words(std::string_view text, std::vector<std::string>& out, std::set<std::string>& seen) {
    // Besides spaces, the separators include the brackets, parentheses, '.', '*', '+', '?' and
    // braces, so no word contains these. '-' and '\'' are kept, so "Purva-phalguni" stays one
    // word.
    constexpr std::string_view separators = " \t,.;:\r\n[]()*+?{}";
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
        if (end > start) {
            std::string word(text.substr(start, end - start));
            // Each word is kept once, at its first appearance; for example, "Hera Pancami (4 days
            // after Ratha Yatra)" adds Hera, Pancami, 4, days, after, Ratha, Yatra.
            if (seen.insert(word).second) out.push_back(word);
        }
        start = end + 1;
    }
}

// The words of the calendar's fixed texts, day-line columns first.
std::vector<std::string> calendar_vocabulary() {
    std::vector<std::string> words;
    std::set<std::string> seen;
    for (const Words* list : {&months, &weekdays, &tithis, &yogas, &naksatras, &masas, &prefixes,
                              &titles, &consort_titles, &ekadasis, &rasis, &signs, &festivals}) {
        for (std::string_view text : *list) add_words(text, words, seen);
    }
    // Words of the texts that the writer builds in code, not taken from the lists.
    add_words(
        "Purnima Masa Gaurabda Sankranti Sun enters on LT Break fast Fasting for Appearance "
        "Disappearance Puja Yatra Krsna Utsava Festival of Mahotsava Fast today",
        words, seen);
    return words;
}

std::string absent_name(std::size_t index) {
    // Offset 100000 past the indices that random_event draws from.
    return name(names_in_calendar + 100000 + index);
}

const std::vector<Entry>& fixed_phrases() {
    // Keys are regular expressions whose groups the values reuse as $1, $2.
    static const std::vector<Entry> entries = {
        {R"(Break fast (\d\d:\d\d) - (\d\d:\d\d) \(LT\))", "Выход из поста $1 - $2 (МВ)"},
        {"Fasting for (.+) Ekadasi", "Пост: $1 экадаши"},
        {R"(\(suitable for fasting\))", "(благоприятный день для поста)"},
        {R"(\(not suitable for fasting\))", "(пост за экадаши соблюдается завтра)"},
        {R"(\(Fast today\))", "(Сегодня пост)"},
        {R"((\S+) Masa, Gaurabda (\d+))", "$1 маса, Гаурабда $2"},
        {R"(Sun enters (\w+) on (\d+) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec))",
         "Солнце входит в $1 $2 $3"},
        {R"(Break fast (\d\d:\d\d) - (\d\d:\d\d) \(DST\))", "Выход из поста $1 - $2 (ЛВ)"},
        {R"(\(Fasting is done yesterday\))", "(Пост был вчера)"},
        {"Last day of the (first|second|third|fourth) Caturmasya month",
         "Последний день $1 месяца Чатурмасьи"},
        {"(?i)ratha yatra", "Ратха-ятра"},
        {R"(First day of (\S+) Masa)", "Первый день месяца $1"},
        {R"(([A-Z][a-z]+) Sankranti)", "$1 санкранти"},
    };
    return entries;
}

// The n-th generated phrase: mostly literal, a fifth with groups, a tenth with classes and
// alternation; every tenth names someone who never occurs in the calendar.
Entry generated_phrase(std::size_t n) {
    // Indices ending in 3 use an index offset 200000 past the calendar's range and fall through to
    // the literal default case.
    const std::size_t index = n % 10 == 3 ? names_in_calendar + 200000 + n : n;
    const std::string who = name(index);
    const std::string title = names_person(index) ? person_title(index) : "";
    const std::string titled = title.empty() ? who : who + " " + title;
    switch (n % 10) {
        case 7:
        case 8:
            if (names_person(index)) {
                // For "X Gosvami", the key "(\w+) X Gosvami -- (\w+)" matches "Sri X Gosvami --
                // Appearance", capturing "Sri" and "Appearance".
                return {"(\\w+) " + titled + " -- (\\w+)", "$1 " + cyrillic(titled) + " — $2"};
            }
            return {who + " (\\w+)", cyrillic(who) + " $1"};
        case 9:
            // Matches the name with or without a "Sri", "Srila" or "Srimati" prefix, while the
            // value drops the prefix.
            if (names_person(index)) return {"Sri(la|mati)? " + titled, cyrillic(titled)};
            return {who + " (Puja|Yatra|Mahotsava)", cyrillic(who) + " $1"};
        default:
            return {subject(index), cyrillic(subject(index))};
    }
}

}  // namespace

std::string name(std::size_t index) {
    // code is below name_capacity. Its base-150 digits, lowest first, pick three syllables, so
    // distinct codes below 150 cubed give distinct names. For example, code 157 gives syllables 7
    // ("bhu"), 1 ("bi") and 0 ("ba"): "Bhubiba".
    const std::size_t code = (index * 7919 + 104729) % name_capacity;
    std::string text;
    for (std::size_t rest = code, i = 0; i < 3; ++i, rest /= 150) {
        text += onsets[rest % 150 / 5];
        text += vowels[rest % 5];
    }
    // Every onset begins with a lowercase ASCII letter, so this upper-cases it.
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string cyrillic(std::string_view latin) {
    static const std::array<std::string_view, 26> lower = {
        "а", "б", "ч", "д", "е", "ф", "г", "х", "и", "дж", "к",  "л", "м",
        "н", "о", "п", "к", "р", "с", "т", "у", "в", "в",  "кс", "й", "з"};
    static const std::array<std::string_view, 26> upper = {
        "А", "Б", "Ч", "Д", "Е", "Ф", "Г", "Х", "И", "Дж", "К",  "Л", "М",
        "Н", "О", "П", "К", "Р", "С", "Т", "У", "В", "В",  "Кс", "Й", "З"};
    std::string text;
    // Maps each ASCII letter on its own, so "bh" becomes two letters; any other byte, including
    // UTF-8, is copied unchanged.
    for (char c : latin) {
        if (c >= 'a' && c <= 'z') {
            text += lower[static_cast<std::size_t>(c - 'a')];
        } else if (c >= 'A' && c <= 'Z') {
            text += upper[static_cast<std::size_t>(c - 'A')];
        } else {
            text += c;
        }
    }
    return text;
}

void write_calendar(const std::filesystem::path& file, std::size_t lines, std::uint64_t seed) {
    Calendar_writer(file, lines, seed).write();
}

std::vector<Entry> make_dictionary(std::size_t entries) {
    // With 1000 entries, 900 are words and the last 100 are phrases; under 10 entries, there are
    // no phrases.
    const std::size_t phrase_count = entries / 10;
    std::vector<Entry> dictionary;
    std::set<std::string> keys;
    // Duplicate keys are skipped, so the loops run until enough distinct keys have been added.
    const auto add = [&](Entry entry) {
        if (keys.insert(entry.key).second) dictionary.push_back(std::move(entry));
    };
    const std::vector<std::string> vocabulary = calendar_vocabulary();
    std::size_t next_known = 0;
    std::size_t next_name = 0;
    for (std::size_t n = 0; dictionary.size() < entries - phrase_count; ++n) {
        // Every tenth word is an offset name; the others take the calendar vocabulary in order and
        // then plain names from index 0 upward.
        std::string word = n % 10 == 9                      ? absent_name(n)
                           : next_known < vocabulary.size() ? vocabulary[next_known++]
                                                            : name(next_name++);
        add({word, cyrillic(word)});
    }
    for (std::size_t n = 0; dictionary.size() < entries; ++n) {
        // The fixed phrases come first, and generated phrases are then numbered from 0.
        add(n < fixed_phrases().size() ? fixed_phrases()[n]
                                       : generated_phrase(n - fixed_phrases().size()));
    }
    return dictionary;
}

void write_dictionary(const std::filesystem::path& file, const std::vector<Entry>& entries) {
    std::ofstream out(file, std::ios::binary);
    // One "key = value" line per entry with LF line ends, unlike the calendar's CRLF.
    for (const Entry& entry : entries) out << entry.key << " = " << entry.value << '\n';
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

void write_word_list_input(const std::filesystem::path& file, std::size_t lines,
                           std::size_t distinct, std::uint64_t seed) {
    constexpr std::array<std::string_view, 6> gaps = {" ", " ", " -- ", ", ", ": ", " "};
    std::ofstream out(file, std::ios::binary);
    Random random(seed);
    std::size_t used = 0;
    std::string text;
    for (std::size_t n = 0; n < lines; ++n) {
        text.assign(event_indent, ' ');
        for (std::size_t i = 0; i < gaps.size(); ++i) {
            // The first `distinct` slots use indices 0, 1, 2 and so on in order, so every index
            // below distinct appears once before random picks start.
            const std::size_t word = used < distinct ? used++ : random.below(distinct);
            text += name(word);
            // Each line holds six names; the sixth ends with CRLF in place of its gap.
            text += i + 1 < gaps.size() ? gaps[i] : "\r\n";
        }
        out << text;
    }
    // Thrown after the file is written when lines times six is below distinct; for example, 10
    // lines give 60 slots, enough for up to 60 distinct words.
    if (used < distinct) throw std::runtime_error("too few lines for the distinct words");
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace workload
