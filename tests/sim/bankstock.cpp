// The bank's own stock: items a scenario puts in the bank before the run. The
// bank window then shows them in two columns right of the inventory, each
// item at the top of its cell with its count written over the item's top-left
// as the game writes a stack's count: a narrow item (an ore) stays clear of
// one or two digits, a wide one (a bar) does not, so a bar deposited into the bank
// no longer looks like the inventory's bar. Choosing an item (in either place)
// shows "One" in the withdraw row while the bank holds some, and in the
// deposit row while the inventory does, as the game's bank window does.
#include <algorithm>

#include "sim/game.h"
#include "sim/pixelfont.h"

namespace sim {

using platform::Frame;
using platform::Point;
using platform::Rect;

namespace {

constexpr int kStockCells = 10;

bool inside(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The cell's one-pixel border.
void outline(Frame& f, const Rect& r, platform::Colour c) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if ((x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1) && x < f.width && y < f.height)
                f.at(x, y) = c;
}

}  // namespace

void Game::setBanked(const std::string& item, int count) {
    banked_[item] = count;
    stockShown_ = true;
    touch();
}

std::string Game::bankReport() const {
    std::string text = "bank holds";
    const char* separator = " ";
    for (const auto& [item, count] : banked_) {
        text += separator + item + " " + std::to_string(count);
        separator = ", ";
    }
    return text;
}

Rect Game::stockCellRect(int index) {
    const int c = index % 2;
    const int r = index / 2;
    return {358 + 44 * c, 44 + 34 * r, 402 + 44 * c, 78 + 34 * r};
}

std::string Game::chosenItem() const { return bankSelected_ >= 0 ? slots_[bankSelected_] : bankItem_; }

bool Game::withdrawShown() const {
    if (!stockShown_) return false;
    const std::string item = chosenItem();
    return !item.empty() && banked(item) > 0;
}

bool Game::withdrawClick() {
    if (!withdrawShown() || !inside(withdrawOptionRect(), cursor_)) return false;
    const std::string item = chosenItem();
    if (!addItem(item)) {
        event("inventory full");
        return true;
    }
    --banked_[item];
    bankItem_ = item;
    if (bankSelected_ < 0) bankSelected_ = static_cast<int>(std::find(slots_.begin(), slots_.end(), item) - slots_.begin());
    event("withdraws " + item);
    touch();
    return true;
}

bool Game::stockClick() {
    if (!stockShown_) return false;
    int index = 0;
    for (const auto& [item, count] : banked_) {
        if (count <= 0) continue;
        if (index >= kStockCells) break;
        if (inside(stockCellRect(index++), cursor_)) {
            bankItem_ = item;
            const auto slot = std::find(slots_.begin(), slots_.end(), item);
            bankSelected_ = slot == slots_.end() ? -1 : static_cast<int>(slot - slots_.begin());
            event("chooses " + item);
            touch();
            return true;
        }
    }
    return false;
}

void Game::drawStock(Frame& f) const {
    if (!stockShown_) return;
    int index = 0;
    for (const auto& [item, count] : banked_) {
        if (count <= 0) continue;
        if (index >= kStockCells) break;
        const Rect r = stockCellRect(index++);
        outline(f, r, item == chosenItem() ? ink::White : platform::rgb(70, 62, 50));
        std::optional<Frame> pic = pictures_.get(itemInfo(item).picture);
        if (pic) drawPicture(f, *pic, r.left + (r.width() - pic->width) / 2, r.top + 2);
        PixelFont::draw(f, r.left + 2, r.top + 2, std::to_string(count), ink::Yellow);
    }
    if (withdrawShown())
        drawPicture(f, inside(withdrawOptionRect(), cursor_) ? "redone" : "whiteone", withdrawOptionRect().left,
                    withdrawOptionRect().top);
}

}  // namespace sim
