#pragma once

#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

// The urid:map and urid:unmap features of the project's LV2 hosts: URIs numbered from 1 in the
// order they are first seen.
struct Lv2UridMap
{
    Lv2UridMap() = default;
    Lv2UridMap (const Lv2UridMap&) = delete; // the features point at this object
    Lv2UridMap& operator= (const Lv2UridMap&) = delete;

    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
    LV2_URID_Map map{this, mapUri};
    LV2_URID_Unmap unmap{this, unmapUrid};

    LV2_URID operator() (const char* uri) { return mapUri (this, uri); }

    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& table = *static_cast<Lv2UridMap*> (handle);
        const auto [it, added] = table.ids.emplace (uri, (LV2_URID)table.uris.size() + 1);
        if (added)
            table.uris.emplace_back (uri);
        return it->second;
    }

    static const char* unmapUrid (LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        const auto& table = *static_cast<Lv2UridMap*> (handle);
        return urid >= 1 && urid <= table.uris.size() ? table.uris[urid - 1].c_str() : nullptr;
    }
};
