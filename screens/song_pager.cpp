/*
 * Splits the shown list into pages by switching its rows on and off and moving them into fixed
 * slots. Update picks the starting page when a different list becomes active; the page buttons and
 * Refresh adjust the current page within its limits. All of them end in Layout, which applies the
 * page to the rows, the caption and the buttons.
 */
#include "screens/song_pager.h"

#include <algorithm>

#include "engine/core/number_text.h"
#include "engine/ui/rect_transform.h"
#include "screens/songs_button.h"

namespace hop {

// The first active child wins, so the lists must be direct children, with no other active child
// ahead of them.
engine::SceneObject* SongPager::ShownList() const {
    for (engine::Transform* child : GetTransform().Children()) {
        if (child->Object().ActiveSelf()) return &child->Object();
    }
    return nullptr;
}

int SongPager::PageCount() const {
    const engine::SceneObject* list = ShownList();
    if (!list || rowsPerPage <= 0) return 1;
    const int rows = static_cast<int>(list->GetTransform().ChildCount());
    // Rounds up: 38 rows at 6 per page give 43 / 6 = 7 pages. An empty list still counts as one.
    return std::max(1, (rows + rowsPerPage - 1) / rowsPerPage);
}

void SongPager::Update() {
    // Another genre shown: open it at the song being previewed, else at its first page.
    if (ShownList() == list_) return;
    list_ = ShownList();
    page_ = 0;
    if (list_ && rowsPerPage > 0) {
        int i = 0;
        for (const engine::Transform* row : list_->GetTransform().Children()) {
            const auto* entry = row->Object().GetComponent<SongsButton>();
            // An active pause button marks the previewed song. Rows without a SongsButton still
            // advance the index, which keeps it in step with Layout.
            if (entry && entry->pauseButton && entry->pauseButton->ActiveSelf()) {
                page_ = i / rowsPerPage;
                break;
            }
            ++i;
        }
    }
    Layout();
}

void SongPager::NextPage() {
    page_ = std::min(page_ + 1, PageCount() - 1);
    Layout();
}

void SongPager::PreviousPage() {
    page_ = std::max(page_ - 1, 0);
    Layout();
}

void SongPager::Refresh() {
    page_ = std::min(page_, PageCount() - 1);
    Layout();
}

void SongPager::Layout() {
    engine::SceneObject* list = ShownList();
    const int pages = PageCount();
    if (list && rowsPerPage > 0) {
        int i = 0;
        for (engine::Transform* row : list->GetTransform().Children()) {
            const int slot = i % rowsPerPage;
            // Pages count from zero: with 6 rows per page, row 14 belongs to page 2, slot 2, which
            // puts it 220 units below firstRowY at the default row height.
            row->Object().SetActive(i / rowsPerPage == page_);
            if (auto* rect = row->Object().GetComponent<engine::RectTransform>()) {
                rect->anchoredPosition.y = firstRowY - rowHeight * static_cast<float>(slot);
            }
            ++i;
        }
    }
    if (pageText) {
        pageText->text.clear();
        engine::AppendInt(pageText->text, page_ + 1);
        pageText->text += " / ";
        engine::AppendInt(pageText->text, pages);
    }
    // With a single page both conditions fail, so neither button shows.
    if (previousButton) previousButton->SetActive(page_ > 0);
    if (nextButton) nextButton->SetActive(page_ + 1 < pages);
}

void SongPager::Inspect(engine::FieldWriter& w) const {
    w.Field("rowsPerPage", rowsPerPage);
    w.Field("page", page_);
    w.Field("pageCount", PageCount());
    w.Field("pageText", pageText);
}

bool SongPager::Call(std::string_view method, const engine::CallArgs& args) {
    static constexpr engine::NamedOperation<SongPager> kOperations[] = {
        {"NextPage", &SongPager::NextPage},
        {"PreviousPage", &SongPager::PreviousPage},
    };
    return engine::CallByName(*this, kOperations, method, args);
}

}  // namespace hop
