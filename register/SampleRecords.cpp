/*
 * Generates a reproducible sample register. The constructor lays out a plan of start days, series
 * and day counts for `count` records, and At(index) turns one plan slot into a full record. The
 * random text in each record comes from generators seeded only from the slot's indexes. Records of
 * one duplicate series share a generator keyed by their primary's index, so they agree on
 * referrer, source and primary subject, while each record's own generator fills its subject, raw
 * data and flags. Because nothing depends on call order, At can be called for any index in any
 * order, and the same inputs always give the same records.
 */
#include "register/SampleRecords.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "register/StoreSchema.h"
#include "store/common/Dates.h"
#include "store/common/Format.h"

namespace hadr {

using quorvane::Format;
using quorvane::Record;
using quorvane::Value;

namespace {

// A fixed seed and our own generator (not <random>'s distributions, whose results differ between
// standard libraries), so every build produces the same sample.
constexpr uint64_t kSeed = 0x48414452'53414d50ull;

// Mixes a 64-bit value into a well-spread one; it derives each generator's starting state and also
// produces every output.
uint64_t SplitMix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

class Rng {
public:
    // The stream number is mixed before it is combined with the seed, so neighbouring streams such
    // as 1 and 2 still start far apart.
    explicit Rng(uint64_t stream) : m_state(SplitMix64(kSeed ^ SplitMix64(stream))) {}
    uint64_t Next() {
        // Each call advances the state by a fixed increment and returns the mixed state.
        m_state += 0x9E3779B97F4A7C15ull;
        return SplitMix64(m_state);
    }
    // Reduces a draw by modulo to 0..bound-1; Below(8) gives 0 to 7.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<uint64_t>(bound)); }
    // Inclusive at both ends: Between(6, 14) gives one of nine values.
    int Between(int low, int high) { return low + Below(high - low + 1); }
    // True when a draw below 100 lands under `chance`, so Percent(15) holds for 15 of the 100
    // possible draws.
    bool Percent(int chance) { return Below(100) < chance; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
    }

private:
    uint64_t m_state;
};

// Separate streams per purpose keep one choice from shifting all the others.
enum Stream : uint64_t { kPlanStream = 1, kRecordStream = 2, kReferrerStream = 3 };

// Puts the purpose in the top byte and the number in the low bits, so the same n under two
// purposes gives two different streams while n stays below 2^56.
uint64_t StreamOf(Stream stream, uint64_t n) {
    return (static_cast<uint64_t>(stream) << 56) ^ n;
}

// Strings below are Windows-1252 bytes; octal escapes where a letter follows.
const std::vector<std::string>& Surnames() {
    static const std::vector<std::string> kNames = {
        "Smith",    "Johnson",   "Williams", "Brown",    "Jones",    "Garcia",   "Miller",    "Davis",   "Rodriguez",
        "Martinez", "Hernandez", "Lopez",    "Gonzalez", "Wilson",   "Anderson", "Thomas",    "Taylor",  "Moore",
        "Jackson",  "Martin",    "Lee",      "Perez",    "Thompson", "White",    "Harris",    "Sanchez", "Clark",
        "Ramirez",  "Lewis",     "Robinson", "Walker",   "Young",    "Allen",    "King",      "Wright",  "Scott",
        "Torres",   "Nguyen",    "Hill",     "Flores",   "Green",    "Adams",    "Nelson",    "Baker",   "Hall",
        "Rivera",   "Campbell",  "Mitchell", "Carter",   "Roberts",  "O'Brien",  "M\xFCller", "Pe\361a", "Dubois",
        "Kowalski", "Novak",     "Fischer",  "Schmidt",  "Okafor",   "Tanaka"};
    return kNames;
}

const std::vector<std::string>& FirstNames() {
    static const std::vector<std::string> kNames = {
        "James",   "Mary",      "Robert",  "Patricia", "John",    "Jennifer", "Michael",     "Linda",
        "David",   "Elizabeth", "William", "Barbara",  "Richard", "Susan",    "Joseph",      "Jessica",
        "Thomas",  "Sarah",     "Carlos",  "Karen",    "Daniel",  "Lisa",     "Matthew",     "Nancy",
        "Anthony", "Betty",     "Mark",    "Sandra",   "Jos\xE9", "Ren\351e", "Steven",      "Ashley",
        "Paul",    "Kimberly",  "Andrew",  "Emily",    "Kenneth", "Donna",    "Fran\347ois", "Chlo\xE9"};
    return kNames;
}

constexpr int kReferrerCount = 300;  // 60 surnames x 5 first names each, all different

const std::vector<std::string>& Domains() {
    static const std::vector<std::string> kDomains = {"metro.gov",         "countyso.org", "statepatrol.gov",
                                                      "fusion-center.net", "harborpd.org", "tipline.us"};
    return kDomains;
}

const std::vector<std::string>& Vehicles() {
    static const std::vector<std::string> kVehicles = {
        "Ford F-150",     "Toyota Camry", "Honda Civic",      "Chevrolet Tahoe", "Nissan Altima",
        "Dodge Ram 1500", "BMW 328i",     "Volkswagen Jetta", "Jeep Cherokee",   "Kia Sorento"};
    return kVehicles;
}

const std::vector<std::string>& Streets() {
    static const std::vector<std::string> kStreets = {"Harbor Blvd",     "Main St",  "Oak Ave",    "Elm St",
                                                      "Industrial Pkwy", "Canal Rd", "Pier 9 Way", "Rue Cl\351ment"};
    return kStreets;
}

const std::vector<std::string>& Companies() {
    static const std::vector<std::string> kCompanies = {
        "Blue Water Imports LLC", "Northside Auto Salvage", "Caf\xE9 Lumi\xE8re",    "Delta Freight & Storage",
        "Summit Check Cashing",   "Rio Grande Produce",     "Keystone Marine Supply"};
    return kCompanies;
}

const std::vector<std::string>& Vessels() {
    static const std::vector<std::string> kVessels = {"Sea Breeze", "Marisol", "Lucky Strike", "Northern Star",
                                                      "Gulf Runner"};
    return kVessels;
}

const std::vector<std::string>& Systems() {
    static const std::vector<std::string> kSystems = {"NCIC", "NLETS", "DMV", "Local RMS", "CLEAR", "Accurint"};
    return kSystems;
}

const std::vector<std::string>& Words() {
    static const std::vector<std::string> kWords = {
        "subject",   "vehicle", "registered", "owner",  "address", "prior", "contact", "report", "observed", "known",
        "associate", "warrant", "none",       "active", "located", "near",  "the",     "a",      "with",     "and",
        "at",        "on",      "verified",   "no",     "record",  "phone", "listed",  "under",  "business", "account",
        "transfer",  "cash",    "shipment",   "port",   "arrival", "late",  "night",   "same",   "previous", "inquiry"};
    return kWords;
}

const std::vector<std::string>& OtherTypes() {
    static const std::vector<std::string> kTypes = {"Background", "Records Check", "Vessel Check"};
    return kTypes;
}

// Upper-cases only ASCII letters; every other byte, accented letters included, passes through
// unchanged.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// Letters of a name fit for an e-mail address: accented letters lose their accent, the rest is dropped.
std::string MailPart(const std::string& name) {
    // Capitals are lowered; apostrophes, spaces and any byte not listed are dropped.
    std::string out;
    for (unsigned char c : name) {
        if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if (c >= 'a' && c <= 'z')
            out += static_cast<char>(c);
        else if (c == 0xE9 || c == 0xE8)
            out += 'e';
        else if (c == 0xFC)
            out += 'u';
        else if (c == 0xF1)
            out += 'n';
        else if (c == 0xE7)
            out += 'c';
    }
    return out;
}

std::string Surname(int referrer) {
    // Referrer indexes run 0 to 299, and the surname cycles every 60 indexes.
    return Surnames()[static_cast<size_t>(referrer % 60)];
}
std::string FirstName(int referrer) {
    // Mixes the block (referrer / 60) with the position inside it; referrer 61 gives (1 * 11 + 1 *
    // 3) % 40 = 14, paired with surname index 1.
    return FirstNames()[static_cast<size_t>((referrer / 60 * 11 + referrer % 60 * 3) % 40)];
}

// Empty text is stored as a null field, not an empty string; Response's default case relies on
// this for VITAL.
Value Text(std::string text) {
    return text.empty() ? Value::Null() : Value::String(std::move(text));
}

std::string Sentence(Rng& rng) {
    std::string text;
    const int words = rng.Between(6, 14);
    for (int i = 0; i < words; ++i) {
        if (i) text += ' ';
        text += rng.Pick(Words());
    }
    // Every word in the list starts with a lower-case ASCII letter, so shifting the first byte
    // capitalises it.
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text + ".";
}

std::string Subject(Rng& rng) {
    // Drawn before the switch so every case consumes the same draw, whether or not it uses the
    // name.
    const int referrer = rng.Below(kReferrerCount);
    switch (rng.Below(8)) {
        case 0:
            return Format("Vehicle check: %d %s, plate %c%c%c-%04d", rng.Between(1995, 2023),
                          rng.Pick(Vehicles()).c_str(), 'A' + rng.Below(26), 'A' + rng.Below(26), 'A' + rng.Below(26),
                          rng.Below(10000));
        case 1:
            return Format("Person lookup: %s, %s DOB %d/%d/%d", Surname(referrer).c_str(), FirstName(referrer).c_str(),
                          rng.Between(1, 12), rng.Between(1, 28), rng.Between(1950, 2004));
        case 2:
            return Format("Phone trace (%03d) %03d-%04d", rng.Between(201, 989), rng.Between(200, 999),
                          rng.Below(10000));
        case 3:
            return Format("Address check: %d %s", rng.Between(1, 9999), rng.Pick(Streets()).c_str());
        case 4:
            return "Business inquiry: " + rng.Pick(Companies());
        case 5:
            return Format("Associate analysis for %s, %s", Surname(referrer).c_str(), FirstName(referrer).c_str());
        case 6:
            return Format("Vessel check: %s, hull %c%c%05d", rng.Pick(Vessels()).c_str(), 'A' + rng.Below(26),
                          'A' + rng.Below(26), rng.Below(100000));
        default:
            return Format("Financial check: account ending %04d, \x80%d,%03d wire", rng.Below(10000),
                          rng.Between(1, 99), rng.Below(1000));
    }
}

std::string Response(Rng& rng) {
    // Two of the nine outcomes give NEGATIVE, and the last gives empty text, which Text turns into
    // a null VITAL.
    switch (rng.Below(9)) {
        case 0:
        case 1:
            return "NEGATIVE";
        case 2:
            return "POSITIVE - see raw data";
        case 3:
            return "No record found";
        case 4:
            return "Pending reply";
        case 5:
            return Format("Hit: %d records", rng.Between(1, 40));
        case 6:
            return "Referred to " + rng.Pick(SampleRecords::Sources());
        case 7:
            return "Partial match";
        default:
            return {};
    }
}

// Pasted system output: a request line, a response header and a few "FIELD/ value" lines.
std::string RawData(Rng& rng, const std::string& subject) {
    // Lines end in CR LF, and the request line repeats the subject the record carries.
    std::string text = "REQ: " + subject + "\r\n";
    text += Format("SYSTEM: %s RESPONSE %02d:%02d:%02d\r\n", rng.Pick(Systems()).c_str(), rng.Below(24), rng.Below(60),
                   rng.Below(60));
    // Two to six field lines follow the header; each line draws its own referrer for a NAME line.
    const int lines = rng.Between(2, 6);
    for (int i = 0; i < lines; ++i) {
        const int referrer = rng.Below(kReferrerCount);
        switch (rng.Below(5)) {
            case 0:
                text += "NAME/ " + SampleRecords::ReferrerName(referrer) + "\r\n";
                break;
            case 1:
                text += Format("DOB/ %d/%d/%d\r\n", rng.Between(1, 12), rng.Between(1, 28), rng.Between(1950, 2004));
                break;
            case 2:
                text += Format("ADDR/ %d %s\r\n", rng.Between(1, 9999), rng.Pick(Streets()).c_str());
                break;
            case 3:
                text += Format("VEH/ %d %s\r\n", rng.Between(1995, 2023), rng.Pick(Vehicles()).c_str());
                break;
            default:
                text += "NOTE/ " + Sentence(rng) + " " + Sentence(rng) + "\r\n";
                break;
        }
    }
    return text;
}

}  // namespace

SampleRecords::SampleRecords(int count, int32_t today) : m_today(today) {
    // A negative count is treated as 0, giving an empty plan; the division by count below only
    // runs inside the loop.
    if (count < 0) count = 0;
    // The plan spans count/2 days, kept between 30 and 1461: 1000 records span 500 days, and 10
    // records span 30.
    const int32_t span = std::clamp(count / 2, 30, 1461);
    m_firstDay = today - span;
    m_plan.resize(static_cast<size_t>(count));
    Rng rng(StreamOf(kPlanStream, 0));
    int32_t nextCount = 1;  // the day counter
    for (int i = 0; i < count; ++i) {
        Slot& slot = m_plan[static_cast<size_t>(i)];
        // Spreads the records evenly from m_firstDay up to today - 1; the product is taken in 64
        // bits so i * span cannot overflow. With 1000 records over 500 days, record 0 falls on
        // today - 500 and record 999 on today - 1, two a day; with 10 records over 30 days, each
        // lands 3 days after the last, ending at today - 3. No record is planned for today itself.
        slot.day = m_firstDay + static_cast<int32_t>(static_cast<int64_t>(i) * span / count);
        // The first record of the plan, and the first of each later day, starts a new day.
        const bool newDay = i == 0 || m_plan[static_cast<size_t>(i - 1)].day != slot.day;
        if (newDay) nextCount = 1;  // start-up resets the counter on a later day
        // A continuation is never the first record of a day, so a series never crosses days.
        if (!newDay && rng.Percent(15)) {
            // Duplicate Current: continues the previous record's series; the count is the previous
            // stamp's last two digits plus one, and becomes the day counter.
            const Slot& previous = m_plan[static_cast<size_t>(i - 1)];
            slot.primary = previous.primary;
            slot.stampNumber = previous.stampNumber;
            // Example: a previous count of 7 gives 8, and 100 wraps to 1.
            slot.dayCount = previous.dayCount % 100 + 1;
            nextCount = slot.dayCount;
        } else {
            // Add Check Query: the stamp carries RECNO + 1; the store gives this record RECNO i + 1.
            slot.primary = i;
            slot.stampNumber = i + 2;
            slot.dayCount = nextCount++;
        }
    }
}

Record SampleRecords::At(int index) const {
    // m_plan.at throws for an index outside 0..count-1.
    const Slot& slot = m_plan.at(static_cast<size_t>(index));
    // A slot is the primary of its series when it points at itself.
    const bool primary = slot.primary == index;
    Rng base(StreamOf(kRecordStream, static_cast<uint64_t>(slot.primary)));  // shared by a series
    // Setting bit 40 keeps a record's own stream apart from the base stream of the primary with
    // the same index, which would otherwise share its number.
    Rng own(StreamOf(kRecordStream, static_cast<uint64_t>(index) | (1ull << 40)));

    Record record(LedgraField::kRegisterCount);
    // Continuations take their primary's start day, not their own planned day.
    const int32_t startDay = m_plan[static_cast<size_t>(slot.primary)].day;
    // Frequent referrers come up more often than rare ones.
    const double u = static_cast<double>(base.Below(1 << 20)) / (1 << 20);
    const int referrer = static_cast<int>(u * u * kReferrerCount);
    // The referrer's ID, e-mail and domain come from a generator keyed by the referrer alone, so
    // the same referrer gets the same details in every record.
    Rng person(StreamOf(kReferrerStream, static_cast<uint64_t>(referrer)));
    const std::string primarySubject = Subject(base);
    const std::string source = base.Pick(Sources());

    record[LedgraField::REFERRER] = Value::String(ReferrerName(referrer));
    record[LedgraField::REFERRERID] =
        Value::String(Format("%c%c-%05d", 'A' + person.Below(26), 'A' + person.Below(26), person.Below(100000)));
    // About one referrer in ten gets no e-mail, and the field keeps whatever Record gave it.
    if (!person.Percent(10)) {
        record[LedgraField::ReferrerEmail] = Value::String(MailPart(FirstName(referrer)) + "." +
                                                           MailPart(Surname(referrer)) + "@" + person.Pick(Domains()));
    }
    record[LedgraField::REFERDATE] = Value::Date(startDay);
    // Four draws in a hundred take one of the rarer OtherTypes instead of an AssessedTypes entry.
    record[LedgraField::ASSESSED] =
        Value::String(base.Percent(4) ? base.Pick(OtherTypes()) : base.Pick(AssessedTypes()));
    record[LedgraField::VITAL] = Text(Response(base));
    record[LedgraField::Source] = Value::String(source);

    // End dates and dispositions belong to checks that have had time to come back.
    if (startDay < m_today - 14 && base.Percent(65)) {
        const int32_t endDay = std::min(startDay + base.Between(0, 45), m_today - 1);
        record[LedgraField::DISPNOTIFI] = Value::Date(endDay);
        // DateCode's month abbreviation is capitalised by Upper before going into the bracketed
        // disposition.
        std::string dispos = "[CHECK " + Upper(DateCode(endDay)) + " NEGATIVE]";
        if (base.Percent(50)) dispos += "\r\n" + Sentence(base);
        record[LedgraField::DISPOS] = Value::String(dispos);
    } else if (base.Percent(20)) {
        record[LedgraField::DISPOS] = Value::String("Awaiting reply from " + source + ".");
    }

    // Every record of a series shares the primary's stamp number; only the day count and the
    // primary flag differ.
    const std::string stamp = SequenceStamp(slot.stampNumber, primary, slot.dayCount);
    record[LedgraField::DayChkSq] = Value::String(stamp);
    record[LedgraField::DayChkNo] = Value::Integer(slot.dayCount);

    // Drawn from the base generator so the whole series agrees. Only the primary stores it as
    // DEANotified, but continuations still get a case agent when it is true.
    const bool distributed = base.Percent(12);
    if (primary) {
        record[LedgraField::REFERSUB] = Value::String(primarySubject);
        // The raw data comes from the record's own generator, so it differs between a primary and
        // its continuations.
        record[LedgraField::MemHold] = Value::String(RawData(own, primarySubject));
        record[LedgraField::AddRefer] = Value::Boolean(own.Percent(35));
        record[LedgraField::SIGNI] = Value::Boolean(own.Percent(10));
        record[LedgraField::DEANotified] = Value::Boolean(distributed);
        if (own.Percent(8)) record[LedgraField::CheckThis] = Value::Boolean(true);
    } else {
        // A continuation carries its own piece of the raw data behind the "CONTINUED" banner.
        const std::string subject = Subject(own);
        record[LedgraField::REFERSUB] = Value::String(subject);
        // A continuation's MemHold begins with its stamp in brackets and its primary's subject,
        // followed by its own raw data.
        record[LedgraField::MemHold] = Value::String("[" + stamp + "]  * CONTINUED from primary: " + primarySubject +
                                                     "\n\r" + RawData(own, subject));
        record[LedgraField::AddRefer] = Value::Boolean(false);
        record[LedgraField::SIGNI] = Value::Boolean(false);
        record[LedgraField::DEANotified] = Value::Boolean(false);
        // Every continuation is marked CheckThis, while a primary gets it only 8 times in 100
        // draws.
        record[LedgraField::CheckThis] = Value::Boolean(true);
    }
    if (distributed) record[LedgraField::DEACaseAgent] = Value::String(base.Pick(Sources()) + " duty desk");
    // These flags come from the record's own generator, so members of one series can differ in
    // them.
    if (own.Percent(5)) record[LedgraField::LibOut] = Value::Boolean(true);
    if (own.Percent(3)) record[LedgraField::ImportIn] = Value::Boolean(true);
    return record;
}

int SampleRecords::ReferrerCount() {
    return kReferrerCount;
}

std::string SampleRecords::ReferrerName(int referrer) {
    // Uses the same surname and first-name picks as the referrer lookups above, joined as
    // "surname, first name".
    return Surname(referrer) + ", " + FirstName(referrer);
}

const std::vector<std::string>& SampleRecords::Sources() {
    // One list serves both the record sources and Response's "Referred to" outcome.
    static const std::vector<std::string> kSources = {"Harbor",
                                                      "Metro PD",
                                                      "County SO",
                                                      "State Patrol",
                                                      "FBI Field Office",
                                                      "Customs",
                                                      "Port Authority",
                                                      "Tip Line",
                                                      "Walk-in",
                                                      "Fusion Center",
                                                      "HIDTA Task Force",
                                                      "Narcotics Unit",
                                                      "Gang Unit",
                                                      "Airport Police",
                                                      "Border Patrol",
                                                      "Probation",
                                                      "Parole",
                                                      "Sheriff North",
                                                      "Sheriff South",
                                                      "Transit Police",
                                                      "University PD",
                                                      "Coast Guard",
                                                      "ATF",
                                                      "DEA Office",
                                                      "Marshals",
                                                      "Financial Crimes",
                                                      "Cyber Unit",
                                                      "Patrol Division",
                                                      "Detective Bureau",
                                                      "Intel Desk",
                                                      "Records",
                                                      "Corrections",
                                                      "Fire Marshal",
                                                      "Game Warden",
                                                      "Highway Safety",
                                                      "Court Liaison"};
    return kSources;
}

std::string DateCode(int32_t dayNumber) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const quorvane::CivilDate d = quorvane::CivilFromDayNumber(dayNumber);
    // Formats a two-digit day, the month's three-letter name (month 1 maps to kMonths[0]) and the
    // year modulo 100 as two digits.
    return Format("%02d%s%02d", d.day, kMonths[d.month - 1], d.year % 100);
}

}  // namespace hadr
