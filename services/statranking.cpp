/*
 * Downloads the stat ranking file, parses each record into an entry and shows the entries in two
 * fixed-size lists. The first list holds stats one to ten, the second the rest, and both carry a
 * mark and the name. The download runs from the first paint after a program-requested show:
 * showEvent arms a flag, and paintEvent clears it and queues FormPaint. A header click re-sorts
 * that list by copying its texts into rows, stable-sorting their indices with statsortproc and
 * putting the same items back in the new order.
 */
#include "services/statranking.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QStyle>
#include <QShowEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <iterator>

#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/qt/placement.h"
#include "services/routines.h"

namespace {

constexpr int kClientWidth = 622;
constexpr int kClientHeight = 469;
constexpr int kListHeight = 225;
constexpr int kMarkWidth = 25;
constexpr int kNameWidth = 100;
// Stats 1 to 10 go to List1; later stats go to list2.
constexpr int kFirstListStats = 10;
constexpr int kHeaderSlack = 4;          // the section's edge lines
constexpr int kSmallestHeaderType = 8;  // pixels

const char* const kList1Columns[] = {"?",      "Name",   "Attack", "Defense", "Strength", "Hits",
                                     "Ranged", "Prayer", "Magic",  "Cooking", "Woodcut",  "Fletching"};
const char* const kList2Columns[] = {"?",      "Name",    "Fishing",   "Fire",     "Crafting",    "Smithing",
                                     "Mining", "Herblaw", "Carpentry", "Thieving", "Quest Points"};

// Reads one line at pos (CR LF or LF); at the end of the text an empty line.
std::string_view readline(std::string_view text, std::size_t& pos) {
    // Reading past the end yields empty lines, so a truncated record gets empty text and zero
    // stats rather than failing.
    if (pos >= text.size()) return {};
    const std::size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    // Without a newline the rest of the text is the last line and pos jumps to the end, which ends
    // the parse loop.
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

int comparetext(const std::string& a, const std::string& b) {
    return QString::localeAwareCompare(QString::fromStdString(a), QString::fromStdString(b));
}

// from_chars leaves value at 0 on failure, so empty or non-numeric cells sort as 0, while "12abc"
// reads as 12.
int toint(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The stat columns share what the mark and the name leave, beside a vertical
// scroll bar; each is as wide as its caption needs, and the rest is shared out.
// When the captions do not fit at the header's type size, the type steps down.
void fitstatcolumns(QTreeWidget* list, const char* const* columns, int count) {
    QHeaderView* header = list->header();
    // Room is reserved for both frame edges and the vertical scroll bar.
    const int frame = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const int room = kClientWidth - frame - kMarkWidth - kNameWidth;
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + kHeaderSlack;
    QFont type = header->font();
    std::vector<int> needs;
    int total = 0;
    for (;;) {
        const QFontMetrics metrics(type);
        needs.clear();
        total = 0;
        // Columns 0 and 1 are the mark and the name, which have fixed widths, so only the stat
        // captions are measured.
        for (int i = 2; i < count; ++i) total += needs.emplace_back(metrics.horizontalAdvance(columns[i]) + margins);
        const int size = QFontInfo(type).pixelSize();
        // The type shrinks one pixel at a time; once it reaches 8 px the loop stops even if the
        // captions still overflow the room.
        if (total <= room || size <= kSmallestHeaderType) break;
        type.setPixelSize(size - 1);
    }
    header->setFont(type);
    // Leftover width is shared evenly and the remainder is dropped: room 400 and total 370 over 10
    // stat columns gives each 3 extra pixels.
    const int spare = std::max(0, room - total) / (count - 2);
    for (int i = 2; i < count; ++i) list->setColumnWidth(i, needs[static_cast<std::size_t>(i - 2)] + spare);
}

QTreeWidget* makelist(QWidget* parent, const char* name, const char* const* columns, int count) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setSortingEnabled(false);
    list->setFixedSize(kClientWidth, kListHeight);
    QStringList headers;
    for (int i = 0; i < count; ++i) headers << columns[i];
    list->setHeaderLabels(headers);
    list->header()->setSectionsClickable(true);
    list->header()->setStretchLastSection(false);
    list->setColumnWidth(0, kMarkWidth);
    list->setColumnWidth(1, kNameWidth);
    fitstatcolumns(list, columns, count);
    return list;
}

}  // namespace

bool notanumber(std::string_view text) {
    // An empty text has no bad character and counts as a number here, which is why statvalue
    // checks for emptiness first.
    return std::any_of(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; });
}

std::int32_t statvalue(std::string_view line) {
    // Anything but plain digits, such as a sign, a leading space or an empty line, is read as 0.
    if (line.empty() || line.front() == ' ' || notanumber(line)) return 0;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    // Too many digits for the field: as unusable as any other malformed value.
    if (error != std::errc() || end != line.data() + line.size()) return 0;
    return value;
}

std::vector<TStatEntry> parseStatRanking(std::string_view text) {
    std::vector<TStatEntry> entries;
    std::size_t pos = 0;
    // Each record is a machine id line, kStatCount stat lines and a name line; Stat is filled from
    // index 1.
    while (pos < text.size()) {
        TStatEntry& entry = entries.emplace_back();
        entry.MachineId = std::string(readline(text, pos));
        for (int i = 1; i <= kStatCount; ++i) entry.Stat[static_cast<std::size_t>(i)] = statvalue(readline(text, pos));
        entry.Name = std::string(readline(text, pos));
    }
    return entries;
}

int nextsortstate(int state, int column) {
    const int c = column + 1;
    // The state is the column plus one, signed for direction. Clicking column 3 gives 4, clicking
    // it again gives -4, and clicking column 5 then gives 6.
    return state != c && state != -c ? c : -state;
}

int statsortproc(const StatRow& item1, const StatRow& item2, int state) {
    const std::size_t index = static_cast<std::size_t>(std::abs(state) - 1);
    const std::string empty;
    // A row shorter than the sort column compares as empty text, which numerically is 0.
    const std::string& a = index < item1.size() ? item1[index] : empty;
    const std::string& b = index < item2.size() ? item2[index] : empty;
    int result = 0;
    // States 1 and 2 are the mark and name columns, compared as locale-aware text; the stat
    // columns compare as integers.
    if (std::abs(state) <= 2) {
        result = comparetext(a, b);
    } else {
        const int x = toint(a);
        const int y = toint(b);
        result = x < y ? -1 : (x > y ? 1 : 0);
    }
    // A positive state negates the result, so the first click on a column puts the largest values
    // first.
    return state > 0 ? -result : result;
}

Tstats::Tstats(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle("Stat Ranking");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The spacing is the height the two lists leave free: 469 - 2 × 225 = 19 px between them.
    layout->setSpacing(kClientHeight - 2 * kListHeight);
    List1 = makelist(this, "List1", kList1Columns, static_cast<int>(std::size(kList1Columns)));
    list2 = makelist(this, "list2", kList2Columns, static_cast<int>(std::size(kList2Columns)));
    layout->addWidget(List1);
    layout->addWidget(list2);
    setFixedSize(kClientWidth, kClientHeight);
    platform::centreOnScreen(this);
    connect(List1->header(), &QHeaderView::sectionClicked, this, &Tstats::List1ColumnClick);
    connect(list2->header(), &QHeaderView::sectionClicked, this, &Tstats::list2ColumnClick);
}

void Tstats::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a show requested by the program arms the download; a spontaneous show from the window
    // system does not start another one.
    if (!event->spontaneous()) paintHooked_ = true;
}

void Tstats::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!paintHooked_) return;
    // Unhooked before any wait, so repaints during the download only repaint.
    paintHooked_ = false;
    // A zero-delay timer runs FormPaint after this paint event has returned rather than inside it.
    QTimer::singleShot(0, this, &Tstats::FormPaint);
}

void Tstats::FormPaint() {
    if (!LoadSiteAddresses(false)) {
        close();
        return;
    }
    setWindowTitle("Please wait, downloading..");
    // Repainted so that the waiting title is on screen before the download begins.
    repaint();
    List1->clear();
    list2->clear();

    const std::string file = platform::besideProgram(kStatsFile);
    if (!DownloadTextToFile(SiteAddresses[kSiteStatRanking], file)) {
        platform::showMessage("Download failed! Try again later.");
        close();
        return;
    }
    statentries = parseStatRanking(readWholeFile(file));

    const std::string self = GetDriveSerial();
    for (const TStatEntry& entry : statentries) {
        // Rows whose machine id equals this drive's serial get a "*" in the mark column.
        const QString mark = entry.MachineId == self ? "*" : "";
        QStringList top{mark, QString::fromStdString(entry.Name)};
        // The copy gives the second list the same mark and name before the stats are split between
        // the lists.
        QStringList bottom = top;
        for (int i = 1; i <= kStatCount; ++i)
            (i <= kFirstListStats ? top : bottom) << QString::number(entry.Stat[static_cast<std::size_t>(i)]);
        List1->addTopLevelItem(new QTreeWidgetItem(top));
        list2->addTopLevelItem(new QTreeWidgetItem(bottom));
    }
    setWindowTitle(QString("Stat Ranking %1 people in database.").arg(statentries.size()));
    repaint();
}

void Tstats::List1ColumnClick(int column) { sortlist(List1, column); }
void Tstats::list2ColumnClick(int column) { sortlist(list2, column); }

std::vector<StatRow> Tstats::rows(const QTreeWidget* list) {
    std::vector<StatRow> result;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        StatRow row;
        for (int c = 0; c < item->columnCount(); ++c) row.push_back(item->text(c).toStdString());
        result.push_back(std::move(row));
    }
    return result;
}

void Tstats::sortlist(QTreeWidget* list, int column) {
    // One state is shared by both lists, so clicking the same column number in the other list
    // flips the direction instead of starting descending.
    statsortcolumn = nextsortstate(statsortcolumn, column);
    const std::vector<StatRow> before = rows(list);
    std::vector<std::size_t> order(before.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const int state = statsortcolumn;
    // A stable sort keeps rows with equal keys in their current order, so an earlier sort acts as
    // a tie-breaker.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return statsortproc(before[a], before[b], state) < 0; });
    std::vector<QTreeWidgetItem*> items;
    while (list->topLevelItemCount() > 0) items.push_back(list->takeTopLevelItem(0));
    for (std::size_t i : order) list->addTopLevelItem(items[i]);
}
