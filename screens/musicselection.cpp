/*
 * Shows one song list at a time and restyles the genre tabs around a chosen index. The two jobs
 * are independent: the genre methods go through ShowOnly and leave the tabs alone, while
 * SetProperties leaves the lists alone. Changing genre completely therefore takes one call of each
 * kind.
 */
#include "screens/musicselection.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace hop {

// Compares pointers, so a null `list` matches no existing list and hides them all.
void musicselection::ShowOnly(const engine::SceneObject* list) {
    for (engine::SceneObject* o : {all, popular, pop, edm, rock, dance}) {
        if (o) o->SetActive(o == list);
    }
#if HOP_MY_SONGS
    // This list has its own line because its field exists only with HOP_MY_SONGS; it still has to
    // be hidden when another genre opens.
    if (mine) mine->SetActive(mine == list);
#endif
}

void musicselection::All() { ShowOnly(all); }
void musicselection::Popular() { ShowOnly(popular); }
void musicselection::Pop() { ShowOnly(pop); }
void musicselection::Edm() { ShowOnly(edm); }
void musicselection::Rock() { ShowOnly(rock); }
void musicselection::Dance() { ShowOnly(dance); }
#if HOP_MY_SONGS
void musicselection::Mine() { ShowOnly(mine); }
#endif

void musicselection::SetProperties(int buttonNumber) {
    for (std::size_t i = 0; i < songsButtons.size(); ++i) {
        engine::SceneObject* tab = songsButtons[i];
        if (!tab) continue;
        // An index outside the tabs, such as -1, matches none and leaves every tab plain.
        const bool chosen = static_cast<int>(i) == buttonNumber;
        if (auto* image = tab->GetComponent<engine::Image>()) image->SetEnabled(chosen);
        engine::Transform& t = tab->GetTransform();
        if (engine::Transform* marker = t.GetChild(0)) marker->Object().SetActive(chosen);
        if (engine::Transform* label = t.GetChild(1)) {
            if (auto* text = label->Object().GetComponent<engine::Text>()) {
                text->fontStyle = chosen ? engine::FontStyle::Bold : engine::FontStyle::Normal;
            }
        }
    }
}

void musicselection::Inspect(engine::FieldWriter& w) const {
    w.Field("all", all);
    w.Field("popular", popular);
    w.Field("pop", pop);
    w.Field("edm", edm);
    w.Field("rock", rock);
    w.Field("dance", dance);
#if HOP_MY_SONGS
    w.Field("mine", mine);
#endif
    w.BeginList("songsButtons");
    for (const engine::SceneObject* tab : songsButtons) w.Field("", tab);
    w.EndList();
}

bool musicselection::Call(std::string_view method, const engine::CallArgs& args) {
    // Handled ahead of the table because it takes an argument, while the operations listed there
    // take none.
    if (method == "SetProperties") {
        args.Expect(1);
        SetProperties(args.Int(0));
        return true;
    }
    static constexpr engine::NamedOperation<musicselection> kOperations[] = {
        {"All", &musicselection::All},   {"Popular", &musicselection::Popular}, {"Pop", &musicselection::Pop},
        {"Edm", &musicselection::Edm},   {"Rock", &musicselection::Rock},       {"Dance", &musicselection::Dance},
#if HOP_MY_SONGS
        {"Mine", &musicselection::Mine},
#endif
    };
    return engine::CallByName(*this, kOperations, method, args);
}

}  // namespace hop
