/*
 * Gathers distinct texts and writes them as one SST record with its continuations. Add looks a
 * text up in a hash table and appends it to the pool when it is new. Layout and Write both run
 * Walk, the first with a sink that only counts and the second with one that copies bytes, so sizes
 * and cuts agree. Layout must follow the last Add: RecordSize reports what Layout stored, while
 * Write walks the strings as they are now.
 */
#include "core/excel/sst_record.h"

#include <cstring>

#include "core/excel/little_endian.h"

namespace kestrova {

namespace {

// Room a string's header needs at the end of a piece before it may start there.
constexpr std::size_t kMinRoomToStart = 12;

// Walk decides its cuts from pos, so both sinks must advance it by the same amounts; record
// headers are not counted in it.
struct CountingSink {
  std::size_t pos = 0;
  std::vector<std::size_t>* cuts = nullptr;
  void Put(const std::uint8_t*, std::size_t n) { pos += n; }
  void PutHeader(const CBiffString& s) { pos += s.HeaderSize(); }
  void PutChars(const CBiffString&, std::size_t, std::size_t n) { pos += n; }
  void Cut() { cuts->push_back(pos); }
};

struct WritingSink {
  std::size_t pos = 0;
  std::uint8_t* out = nullptr;
  std::uint8_t* length = nullptr;  // the current piece's length field
  std::size_t piece = 0;

  void Begin(std::uint16_t id) {
    PutU16(out, id);
    length = out + 2;
    out += CBiffRecord::kHeaderSize;
    piece = 0;
  }
  // The length is known only when the piece is full, so it is patched in through the saved
  // pointer.
  void End() { PutU16(length, static_cast<std::uint16_t>(piece)); }
  void Advance(std::size_t n) {
    out += n;
    piece += n;
    pos += n;
  }
  void Put(const std::uint8_t* bytes, std::size_t n) {
    std::memcpy(out, bytes, n);
    Advance(n);
  }
  void PutHeader(const CBiffString& s) {
    s.WriteHeader(out);
    Advance(s.HeaderSize());
  }
  void PutChars(const CBiffString& s, std::size_t from, std::size_t n) {
    s.WriteChars(out, from, n);
    Advance(n);
  }
  void Cut() {
    End();
    Begin(CBiffRecord::kContinueId);
  }
};

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::uint32_t HashText(std::u16string_view text) {
  std::uint64_t h = 0xCBF29CE484222325ull ^ text.size();
  for (char16_t c : text) h = (h ^ c) * 0x100000001B3ull;
  // Mixes the high bits into the low ones, which alone choose the slot.
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace

CSstRecord::CSstRecord() : CBiffRecord(kId) { Clear(); }

void CSstRecord::Clear() {
  m_total = 0;
  m_chars.clear();
  // The one entry marks the end of the last string, so there is always one start more than there
  // are strings.
  m_starts.assign(1, 0);
  // The size must be a power of two for hash & mask to work as a modulo; doubling keeps it so.
  m_slots.assign(1024, Slot{});
  m_cuts.clear();
  m_dataSize = 8;
}

// The view points into m_chars, so an Add that appends a string can leave it dangling.
std::u16string_view CSstRecord::String(std::uint32_t index) const {
  return std::u16string_view(m_chars.data() + m_starts[index],
                             m_starts[index + 1] - m_starts[index]);
}

// Entries are distinct and carry their hashes, so they move without a look at the strings, and
// indexes already handed out stay valid.
void CSstRecord::GrowTable() {
  std::vector<Slot> slots(m_slots.size() * 2);
  const std::size_t mask = slots.size() - 1;
  for (const Slot& slot : m_slots) {
    if (slot.index == 0) continue;
    std::size_t at = slot.hash & mask;
    while (slots[at].index != 0) at = (at + 1) & mask;
    slots[at] = slot;
  }
  m_slots.swap(slots);
}

// Adding "a", "b", "a" returns 0, 1, 0 and leaves a total of 3 with 2 strings.
std::uint32_t CSstRecord::Add(std::u16string_view text) {
  ++m_total;
  const std::uint32_t hash = HashText(text);
  const std::size_t mask = m_slots.size() - 1;
  std::size_t at = hash & mask;
  // At least half the slots are empty, so the probe is sure to end.
  for (; m_slots[at].index != 0; at = (at + 1) & mask) {
    const Slot& slot = m_slots[at];
    if (slot.hash == hash && String(slot.index - 1) == text) return slot.index - 1;
  }
  const std::uint32_t index = StringCount();
  m_chars.insert(m_chars.end(), text.begin(), text.end());
  m_starts.push_back(m_chars.size());
  m_slots[at] = Slot{index + 1, hash};
  // The 513th string makes 1024 slots grow to 2048.
  if (StringCount() * std::size_t{2} > m_slots.size()) GrowTable();
  return index;
}

// Positions count data bytes, repeated option bytes included; end is where the
// current piece must stop.
template <class Sink>
void CSstRecord::Walk(Sink& sink) const {
  std::uint8_t counts[8];
  PutU32(counts, m_total);
  PutU32(counts + 4, StringCount());
  sink.Put(counts, sizeof counts);
  std::size_t end = kMaxPiece;
  for (std::uint32_t i = 0; i < StringCount(); ++i) {
    const CBiffString s(String(i));
    const std::size_t start = sink.pos;
    if (start + s.Size() > end && end - start < kMinRoomToStart) {
      // Too little room left: the string begins the next piece whole.
      sink.Cut();
      // A cut adds no data bytes, so start is still the current position.
      end = start + kMaxPiece;
    }
    sink.PutHeader(s);
    std::size_t from = 0;
    std::size_t left = s.CharBytes();
    while (sink.pos + left > end) {
      std::size_t room = end - sink.pos;
      if (s.UnitSize() == 2) {
        // With 101 bytes of room, 100 are used, or 98 when the 50th unit is a high surrogate
        // followed by its low one.
        room &= ~std::size_t{1};  // end between two 16-bit units
        // Readers decode every piece on its own and refuse half a surrogate
        // pair, so a pair stays whole: the piece ends one unit earlier.
        const std::u16string_view text = s.Text();
        const std::size_t next = (from + room) / 2;
        if (room > 0 && IsHighSurrogate(text[next - 1]) && IsLowSurrogate(text[next])) room -= 2;
      }
      sink.PutChars(s, from, room);
      from += room;
      left -= room;
      sink.Cut();
      // Set before the option byte is put, because that byte takes up room in the new piece.
      end = sink.pos + kMaxPiece;
      const std::uint8_t option = s.Option();
      sink.Put(&option, 1);
    }
    sink.PutChars(s, from, left);
  }
}

void CSstRecord::Layout() {
  m_cuts.clear();
  CountingSink sink;
  sink.cuts = &m_cuts;
  Walk(sink);
  m_dataSize = sink.pos;
}

std::size_t CSstRecord::RecordSize() const {
  // One header for the SST itself and one for each CONTINUE.
  return m_dataSize + kHeaderSize * (m_cuts.size() + 1);
}

std::size_t CSstRecord::Write(std::uint8_t* out) const {
  WritingSink sink;
  sink.out = out;
  sink.Begin(m_id);
  Walk(sink);
  sink.End();
  return static_cast<std::size_t>(sink.out - out);
}

}  // namespace kestrova
