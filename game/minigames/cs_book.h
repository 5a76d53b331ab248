#pragma once
// The book and notebook panel. A placeholder until that work lands: it notes which page
// was built.
#include <memory>
#include <string>

#include "engine/resource/resources.h"
#include "engine/scene/component.h"
#include "game/core/call_log.h"

namespace game {

class cs_book : public engine::component {
public:
    void f_book_survey() { call_log::note("cs_book.f_book_survey"); }
    void f_book_ema() { call_log::note("cs_book.f_book_ema"); }
    void f_book_math() { call_log::note("cs_book.f_book_math"); }
    void f_book_build() { call_log::note("cs_book.f_book_build"); }
    void f_book_index() { call_log::note("cs_book.f_book_index"); }

    // Developer tools
    std::shared_ptr<const engine::text_asset> xml_kanji;  // the kanji list, "index/item"
};

}  // namespace game
