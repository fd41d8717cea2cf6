// A site-address list whose stat ranking entry points at the given address.
#pragma once

#include <string>

#include "services/routines.h"

inline std::string siteListWithRanking(const std::string& rankingAddress) {
    std::string text = std::string(kSiteListHeader) + "\r\nhttp://base.example/\r\ndata/\r\n";
    for (int i = 0; i < kSiteAddressCount; ++i)
        text += (i == kSiteStatRanking ? rankingAddress : "http://site.example/" + std::to_string(i)) + "\r\n";
    return text + "0\r\n";
}
