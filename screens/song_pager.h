#pragma once
#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace hop {

/// Shows the active song list a page of rows at a time: a phone has no room for 38 rows.
/// It sits on the object holding the lists and follows whichever list is shown, opening it at
/// the song being previewed.
class SongPager final : public engine::Component {
    HOP_COMPONENT(SongPager)
public:
    int rowsPerPage = 6;
    float rowHeight = 110;    ///< layout units from one row's top to the next
    float firstRowY = 0;      ///< anchored y of the first row on a page
    engine::Text* pageText = nullptr;  ///< "2 / 7"
    engine::SceneObject* previousButton = nullptr;
    engine::SceneObject* nextButton = nullptr;

    void NextPage();
    void PreviousPage();
    /// Lays the shown list out again: a row has joined it.
    void Refresh();
    int Page() const { return page_; }
    int PageCount() const;

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Update() override;

private:
    engine::SceneObject* ShownList() const;
    void Layout();

    const engine::SceneObject* list_ = nullptr;
    int page_ = 0;
};

}  // namespace hop
