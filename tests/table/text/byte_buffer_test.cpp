#include "table/text/byte_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace calvane {
namespace {

// Bytes appended a little at a time, past several growths of the storage, come out as they went
// in; room handed out by grow and written keeps the bytes before it.
TEST(ByteBuffer, KeepsItsBytesAsItGrows) {
    ByteBuffer buffer;
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        const std::string bytes = std::to_string(i) + ";";
        buffer.append(bytes);
        expected += bytes;
        if (i % 7 == 0) {
            char* const room = buffer.grow(3);
            room[0] = 'a';
            room[1] = '\0';
            room[2] = 'b';
            expected += std::string("a\0b", 3);
        }
    }
    EXPECT_EQ(buffer.view(), expected);
}

// What the line chunker and the byte reader do with their buffers. Each case starts from ten
// bytes in storage of exactly ten, so that bytes the buffer takes from itself are read while it
// grows.
TEST(ByteBuffer, TakesItsOwnBytesAndDropsSome) {
    struct Case {
        const char* name;
        void (*apply)(ByteBuffer&);
        std::string expected;
    };
    const Case cases[] = {
        {"append its own bytes, growing", [](ByteBuffer& b) { b.append(b.view().substr(2, 3)); },
         "0123456789234"},
        {"append all of itself", [](ByteBuffer& b) { b.append(b.view()); }, "01234567890123456789"},
        {"assign its own tail", [](ByteBuffer& b) { b.assign(b.view().substr(7)); }, "789"},
        {"assign its own head", [](ByteBuffer& b) { b.assign(b.view().substr(0, 4)); }, "0123"},
        {"assign more than it holds", [](ByteBuffer& b) { b.assign(std::string(40, 'x')); },
         std::string(40, 'x')},
        {"assign nothing", [](ByteBuffer& b) { b.assign({}); }, ""},
        {"erase the front", [](ByteBuffer& b) { b.eraseFront(3); }, "3456789"},
        {"erase it all and more", [](ByteBuffer& b) { b.eraseFront(11); }, ""},
        {"shrink", [](ByteBuffer& b) { b.shrink(4); }, "0123"},
        {"shrink to more than it holds", [](ByteBuffer& b) { b.shrink(20); }, "0123456789"},
        {"grow and give the room back",
         [](ByteBuffer& b) {
             b.grow(1000);
             b.shrink(10);
         },
         "0123456789"},
        {"clear and append",
         [](ByteBuffer& b) {
             b.clear();
             b.append("ab");
         },
         "ab"},
    };
    for (const Case& c : cases) {
        ByteBuffer buffer;
        buffer.append("0123456789");
        c.apply(buffer);
        EXPECT_EQ(buffer.view(), c.expected) << c.name;
        EXPECT_EQ(buffer.size(), c.expected.size()) << c.name;
        EXPECT_EQ(buffer.empty(), c.expected.empty()) << c.name;
    }
}

// Swapping and moving hand the storage over whole.
TEST(ByteBuffer, SwapsAndMovesItsStorage) {
    ByteBuffer first;
    first.append("first");
    ByteBuffer second;
    second.append("the second");
    first.swap(second);
    EXPECT_EQ(first.view(), "the second");
    EXPECT_EQ(second.view(), "first");
    ByteBuffer moved(std::move(first));
    EXPECT_EQ(moved.view(), "the second");
    moved.append("!");
    EXPECT_EQ(moved.view(), "the second!");
    ByteBuffer empty;
    EXPECT_TRUE(empty.view().empty());
    empty.append({});
    EXPECT_TRUE(empty.empty());
}

} // namespace
} // namespace calvane
