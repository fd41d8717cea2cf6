// Reading the companion's plain-text files the way they are written: lines end
// in CR LF, LF or a lone CR; numbers stand alone on their lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tomevault {

class TextReader {
public:
    explicit TextReader(std::string_view bytes) : bytes_(bytes) {}
    bool eof() const { return pos_ >= bytes_.size(); }
    // The next line without its end; empty at the end of the text.
    std::string readLine();
    // The next line as a decimal integer (blanks around it allowed); nullopt
    // when it is not one, the line being consumed all the same.
    std::optional<int> readInteger();

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Every line of a text (a last line without an end counts).
std::vector<std::string> splitLines(std::string_view bytes);

// "A".."Z" for "a".."z"; every other byte unchanged.
std::string upperAscii(std::string_view text);

// A name that may be joined to a folder: not empty, no separator, not "." or
// "..", not hidden (no leading point) and no control character.
bool isBareFileName(std::string_view name);

// The largest file the companion reads: its texts (maps, monster lists, the
// address list) are kilobytes, its map pictures a few megabytes.
inline constexpr long long kCompanionFileLimit = 32LL * 1024 * 1024;

// The platform's safe reading and writing of files beside the program, for
// the companion's texts. A file larger than the limit is refused by its size
// on disk, unread. When the file cannot be read and why is given, it gets a
// sentence telling why (empty for a missing file).
std::optional<std::string> readWholeFile(const std::string& path, std::string* why = nullptr);
bool writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace tomevault
