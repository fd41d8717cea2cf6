#include "companion/textfile.h"

#include <QByteArray>

#include <charconv>
#include <limits>

#include "platform/safefile.h"

namespace tomevault {

std::string TextReader::readLine() {
    const std::size_t start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n') ++pos_;
    std::string line(bytes_.substr(start, pos_ - start));
    if (pos_ < bytes_.size() && bytes_[pos_] == '\r') {
        ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    } else if (pos_ < bytes_.size()) {
        ++pos_;  // LF
    }
    return line;
}

std::optional<int> TextReader::readInteger() {
    const std::string line = readLine();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    std::size_t last = line.find_last_not_of(" \t");
    std::string_view token(line.data() + first, last - first + 1);
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    if (token.empty()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    TextReader reader(bytes);
    while (!reader.eof()) lines.push_back(reader.readLine());
    return lines;
}

std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool isBareFileName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32 || c == 127) return false;
    return true;
}

std::optional<std::string> readWholeFile(const std::string& path, std::string* why) {
    const platform::FileRead read = platform::readRegular(path, kCompanionFileLimit, platform::Oversize::Refuse);
    using Result = platform::FileRead::Result;
    if (read.result == Result::Read)
        return std::string(read.bytes.constData(), static_cast<std::size_t>(read.bytes.size()));
    if (why != nullptr)
        *why = read.result == Result::Missing
                   ? std::string()
                   : platform::readFailure(read.result, read.size, read.error, kCompanionFileLimit,
                                           "file Tomevault reads");
    return std::nullopt;
}

bool writeWholeFile(const std::string& path, std::string_view bytes) {
    return platform::writeFileReplacing(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace tomevault
