// The columns that name a session's or a watched station's system from the
// station's nodelist: @SystemName, @SystemLocation and @SystemSysop.
#pragma once

#include <optional>
#include <string>

#include "common/ftn_address.h"
#include "stat/bands/tokens.h"
#include "stat/log/nodelist.h"

namespace qv {

// The column's value in its field, as @Address's (empty where the book does
// not know the address, or there is no book); nullopt when the token is none
// of these columns.
std::optional<std::string> SystemColumn(const Nodelist* book, const FtnAddress& address,
                                        const CludgeCall& call);

}  // namespace qv
