// The update file: a length and a zlib stream, read within bounds.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <random>

#include "platform/runtime/codepage.h"
#include "tests/support/test_support.h"
#include "update/update_container.h"

using namespace qd::update;

namespace {

std::string sample_text()
{
    std::string t = "Quadrivo update\r\nNuovi archivi\r\n-----------Fine Messaggio-----------\r\n1,\"14/12/2026\"\r\n";
    t += "\"ca0001.mdb\",1,3,\"A\",\"2026/2027\",\"4\"\r\n1,1,1\r\n0\r\n";
    return t;
}

// Joins any length to any stream without checking one against the other, which is how the tests
// state lengths that do not fit. The length goes first in four bytes, lowest byte first: 10
// becomes 0A 00 00 00.
std::string with_length(std::int32_t n, std::string_view stream)
{
    std::string out(4, '\0');
    // The unsigned copy keeps the bits of a negative length, so -5 becomes 0xFFFFFFFB and is
    // written FB FF FF FF.
    const auto u = static_cast<std::uint32_t>(n);
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    out += stream;
    return out;
}

// The result of reading: the exact text or an UpdateError; anything else fails the test.
enum class Outcome { Text, Error };
// Compares the text itself, so a caller that drops the result still has a wrong text reported.
// Only UpdateError becomes Error: another exception leaves the function and GoogleTest fails the
// test with it.
Outcome read_outcome(std::string_view bytes, const std::string& expected)
{
    try {
        const std::string text = read_update_container(bytes);
        EXPECT_EQ(text, expected);
        return Outcome::Text;
    } catch (const UpdateError&) {
        return Outcome::Error;
    }
}

}  // namespace

TEST(UpdateContainer, reads_the_exact_text_of_a_short_file)
{
    // The original read only N + 1 compressed bytes, so a short text whose
    // stream is longer than the text itself could not be read.
    for (const std::string& text : {std::string("x"), std::string("ab"), std::string("Quadrivo")}) {
        const std::string file = make_update_container(text);
        // A zlib stream spends two bytes on its header and four on its checksum before any data is
        // counted, so even "x" gives more than N + 1 = 2 bytes.
        ASSERT_GT(file.size() - 4, text.size() + 1) << "the stream must be longer than N + 1";
        EXPECT_EQ(read_update_container(file), text);
    }
}

TEST(UpdateContainer, refuses_lengths_out_of_bounds_and_wrong_lengths)
{
    const std::string text = sample_text();
    // Drops the four length bytes and keeps a whole, valid stream, so that a case can be wrong in
    // its length alone.
    const std::string stream = make_update_container(text).substr(4);
    const auto n = static_cast<std::int32_t>(text.size());
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The sample is under 200 bytes, so n * 1000 stays far below 64 MiB: that length is in bounds
    // and has to fail against the stream. The three-byte case gives its size because a literal
    // would otherwise end at its first zero byte and leave one byte.
    const Case cases[] = {
        {"zero", with_length(0, stream)},
        {"negative", with_length(-5, stream)},
        {"minimum negative", with_length(INT32_MIN, stream)},
        {"beyond 64 MiB", with_length(64 * 1024 * 1024 + 1, stream)},
        {"one short", with_length(n - 1, stream)},
        {"one long", with_length(n + 1, stream)},
        {"much longer", with_length(n * 1000, stream)},
        {"no stream", with_length(n, "")},
        {"only three bytes", std::string("\x05\x00\x00", 3)},
        {"empty file", std::string()},
        {"trailing junk", with_length(n, stream + "junk")},
        {"trailing zero", with_length(n, stream + std::string(1, '\0'))},
        {"raw text instead of a stream", with_length(n, text)},
    };
    for (const Case& c : cases) EXPECT_THROW(read_update_container(c.bytes), UpdateError) << c.what;
}

// The length field is unsigned: a length with the top bit set is reported as
// the size it states, in both languages, never as a negative number.
TEST(UpdateContainer, a_length_field_beyond_the_bound_is_reported_as_the_unsigned_size_it_states)
{
    const std::string stream = make_update_container(sample_text()).substr(4);
    struct Case {
        std::uint32_t length;
        const char* shown;
    };
    // Read as signed, 0xFFFFFFF0 would be -16 and 0x80000000 the lowest 32-bit number. 67108865 is
    // the first size over 64 MiB; zero is refused with the same message.
    const Case cases[] = {
        {0xFFFFFFF0u, "4294967280"},
        {0x80000000u, "2147483648"},
        {0xFFFFFFFFu, "4294967295"},
        {64u * 1024 * 1024 + 1, "67108865"},
        {0, "0"},
    };
    for (const Case& c : cases) {
        try {
            read_update_container(with_length(static_cast<std::int32_t>(c.length), stream));
            ADD_FAILURE() << c.shown << ": read";
        } catch (const UpdateError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "the update file states a text length of " + std::string(c.shown) + " bytes (at most 64 MiB)");
            ASSERT_EQ(e.parts().size(), 1u);
            EXPECT_EQ(fill_message(e.parts()[0].italian, e.parts()[0].values),
                      "il file di aggiornamento dichiara un testo di " + std::string(c.shown) +
                          " byte (al massimo 64 MiB)");
        }
    }
}

// The values go in during a single pass. Replacing %1 and then %2 in the result would scan the
// inserted "%2" again and give "x e x e %3" in the second case.
TEST(UpdateContainer, fill_message_puts_each_value_in_once)
{
    EXPECT_EQ(fill_message("%2 e %1", {"a", "b"}), "b e a");
    // A value holding a placeholder stays as it is; a placeholder without a value too.
    EXPECT_EQ(fill_message("%1 e %2 e %3", {"%2", "x"}), "%2 e x e %3");
    EXPECT_EQ(fill_message("100%", {}), "100%");
}

TEST(UpdateContainer, a_file_cut_at_any_offset_or_with_any_byte_flipped_reads_whole_or_fails)
{
    const std::string text = sample_text();
    const std::string file = make_update_container(text);
    // Runs from an empty file to one that lacks just the last byte of the stream's checksum; the
    // whole file is left out, since it reads as text.
    for (std::size_t cut = 0; cut < file.size(); ++cut)
        EXPECT_EQ(read_outcome(file.substr(0, cut), text), Outcome::Error) << "cut at " << cut;
    for (std::size_t i = 0; i < file.size(); ++i) {
        for (unsigned char mask : {0x01, 0x80, 0xFF}) {
            std::string bad = file;
            bad[i] = static_cast<char>(static_cast<unsigned char>(bad[i]) ^ mask);
            read_outcome(bad, text);  // either way, never a crash
        }
    }
}

TEST(UpdateContainer, random_garbage_never_crashes)
{
    // A fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 rng(12345);
    const std::string text = sample_text();
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(rng() % 200, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        // Four random bytes state a length over 64 MiB about 63 times in 64, so without this
        // header few rounds would get as far as the stream.
        if (round % 2 == 0 && bytes.size() >= 6) {  // a plausible header: small N, zlib magic
            bytes[0] = static_cast<char>(rng() % 64);
            bytes[1] = bytes[2] = bytes[3] = 0;
            bytes[4] = 0x78;
            bytes[5] = static_cast<char>(0x9C);
        }
        read_outcome(bytes, text);
    }
}

TEST(UpdateContainer, a_stream_inflating_far_beyond_its_length_stops_at_the_length)
{
    // 96 MiB of zeros deflate to about 100 KiB; the header says 100 bytes.
    const std::size_t huge = 96u * 1024 * 1024;
    // Zeroed fields leave the allocator pointers null, which makes zlib use its own; deflateInit
    // reads them.
    z_stream zs{};
    ASSERT_EQ(deflateInit(&zs, 1), Z_OK);
    std::string stream;
    std::string zeros(1 << 20, '\0');
    std::string out(1 << 20, '\0');
    for (std::size_t done = 0; done < huge; done += zeros.size()) {
        zs.next_in = reinterpret_cast<Bytef*>(zeros.data());
        zs.avail_in = static_cast<uInt>(zeros.size());
        // The last of the 96 rounds, with 95 MiB done, finishes the stream; without Z_FINISH its
        // end and checksum would be missing.
        const int flush = done + zeros.size() >= huge ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means deflate may hold more, so it is called again until it leaves
        // room.
        do {
            zs.next_out = reinterpret_cast<Bytef*>(out.data());
            zs.avail_out = static_cast<uInt>(out.size());
            deflate(&zs, flush);
            stream.append(out.data(), out.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    EXPECT_THROW(read_update_container(with_length(100, stream)), UpdateError);
    // Stated as 64 MiB, the same stream still stops there.
    EXPECT_THROW(read_update_container(with_length(64 * 1024 * 1024, stream)), UpdateError);
}

TEST(UpdateContainer, a_compressed_part_beyond_16_MiB_is_refused_unread)
{
    std::string big = with_length(10, std::string(16 * 1024 * 1024 + 1, 'x'));
    EXPECT_THROW(read_update_container(big), UpdateError);
}

TEST(UpdateContainer, decompress_bytes_keeps_the_data_on_failure_and_returns_zlibs_code)
{
    const std::string text = sample_text();
    std::string data = make_update_container(text).substr(4);
    std::string broken = data.substr(0, data.size() / 2);
    const std::string before = broken;
    EXPECT_NE(decompress_bytes(broken, static_cast<std::int32_t>(text.size())), Z_OK);
    EXPECT_EQ(broken, before);
    EXPECT_EQ(decompress_bytes(data, static_cast<std::int32_t>(text.size())), Z_OK);
    EXPECT_EQ(data, text);
}

TEST(UpdateContainer, decompress_file_writes_the_text_only_after_a_success)
{
    qd::test::TempDir dir;
    const auto source = dir.path() / "tmp100.zlb";
    const auto target = dir.path() / "tmp100.dat";
    qd::rt::write_file_atomic(target.string(), "earlier text");
    // Twenty bytes hold the length and the first 16 bytes of the stream.
    qd::rt::write_file_atomic(source.string(), make_update_container(sample_text()).substr(0, 20));
    EXPECT_THROW(decompress_file(source, target), UpdateError);
    EXPECT_EQ(qd::rt::read_file_bytes(target.string()), "earlier text");
    EXPECT_THROW(decompress_file(dir.path() / "missing.zlb", target), qd::Error);
    qd::rt::write_file_atomic(source.string(), make_update_container(sample_text()));
    decompress_file(source, target);
    EXPECT_EQ(qd::rt::read_file_bytes(target.string()), sample_text());
}
