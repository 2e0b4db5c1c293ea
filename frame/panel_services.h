// The host's table of panel operations. The host writes its address into the module's
// ImportTable before ModuleInit; every call a module makes to the host goes through it.
// Entries are numbered from 0 in word steps as the host lays them out; the module uses
// entries 24 to 41.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/gauge_records.h"

extern "C" {

// Lays out a table of function pointers in which the position of an entry, not its name, decides
// which host routine a call reaches. The reserved members hold the places of words that have no
// typed entry here, so the later ones keep their numbers. Each typed entry is noexcept and returns
// a 32-bit integer. The assertions after the struct pin each typed entry to its number and fix the
// total size, so an inserted, removed or reordered member stops the build instead of sending calls
// to the wrong routine.
struct PanelServices {
    void* reserved0To23[24];
    std::int32_t (*element_list_query)(ElementHeader* root) noexcept;                          // 24
    std::int32_t (*element_list_install)(ElementHeader* root, std::uint32_t arg) noexcept;     // 25
    std::int32_t (*element_list_initialize)(ElementHeader* root) noexcept;                     // 26
    std::int32_t (*element_list_update)(ElementHeader* root) noexcept;                         // 27
    std::int32_t (*element_list_generate)(ElementHeader* root, std::uint32_t phase) noexcept;  // 28
    std::int32_t (*element_list_plot)(ElementHeader* root) noexcept;                           // 29
    // Keeps word 30 occupied; without it element_list_kill would move down to 30 and each later
    // entry with it.
    void* reserved30;
    std::int32_t (*element_list_kill)(ElementHeader* root) noexcept;                           // 31
    std::int32_t (*mouse_list_install)(MouseArea* list, GaugeHeader* gauge, PixelSize* size) noexcept;  // 32
    std::int32_t (*mouse_list_register)(MouseArea* list, GaugeHeader* gauge) noexcept;         // 33
    std::int32_t (*mouse_list_unregister)(MouseArea* list, GaugeHeader* gauge) noexcept;       // 34
    std::int32_t (*panel_window_toggle)(std::uint32_t windowId) noexcept;                      // 35
    std::int32_t (*trigger_key_event)(std::uint32_t event, std::uint32_t value) noexcept;      // 36
    // Other gauges read and write the storage directly once bound, so it must stay valid while the
    // name is registered.
    std::int32_t (*register_var_by_name)(void* storage, std::int32_t type, const char* name) noexcept;  // 37
    std::int32_t (*initialize_var)(TokenVar* var) noexcept;                                     // 38
    std::int32_t (*initialize_var_by_name)(TokenVar* var, const char* name) noexcept;          // 39
    std::int32_t (*lookup_var)(TokenVar* var) noexcept;                                         // 40
    std::int32_t (*unregister_var_by_name)(const char* name) noexcept;                         // 41
};

}  // extern "C"

// The offset scales with the pointer size: entry 24 lies at byte 96 in a 32-bit build and at byte
// 192 in a 64-bit one.
#define SOLVANE_SERVICE_AT(field, index) \
    static_assert(offsetof(PanelServices, field) == (index) * sizeof(void*), #field " at its entry")
SOLVANE_SERVICE_AT(element_list_query, 24);
SOLVANE_SERVICE_AT(element_list_install, 25);
SOLVANE_SERVICE_AT(element_list_initialize, 26);
SOLVANE_SERVICE_AT(element_list_update, 27);
SOLVANE_SERVICE_AT(element_list_generate, 28);
SOLVANE_SERVICE_AT(element_list_plot, 29);
SOLVANE_SERVICE_AT(element_list_kill, 31);
SOLVANE_SERVICE_AT(mouse_list_install, 32);
SOLVANE_SERVICE_AT(mouse_list_register, 33);
SOLVANE_SERVICE_AT(mouse_list_unregister, 34);
SOLVANE_SERVICE_AT(panel_window_toggle, 35);
SOLVANE_SERVICE_AT(trigger_key_event, 36);
SOLVANE_SERVICE_AT(register_var_by_name, 37);
SOLVANE_SERVICE_AT(initialize_var, 38);
SOLVANE_SERVICE_AT(initialize_var_by_name, 39);
SOLVANE_SERVICE_AT(lookup_var, 40);
SOLVANE_SERVICE_AT(unregister_var_by_name, 41);
#undef SOLVANE_SERVICE_AT
// Entries 0 to 41 make 42 pointers; this also catches a member added after the last one, which the
// offset checks cannot see.
static_assert(sizeof(PanelServices) == 42 * sizeof(void*));
