// The system's light or dark preference from the desktop portal, over GIO's D-Bus client.
#include <cstdlib>

#include <gio/gio.h>

#include "app/theme.h"

namespace desk {

namespace {

// The portal wraps the value in one or two variants.
bool read_scheme(GVariant* reply, guint32& scheme) {
    GVariant* v = g_variant_get_child_value(reply, 0);
    while (v && g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(v);
        g_variant_unref(v);
        v = inner;
    }
    const bool ok = v && g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32);
    if (ok) scheme = g_variant_get_uint32(v);
    if (v) g_variant_unref(v);
    return ok;
}

}  // namespace

bool system_prefers_dark() {
    // Never start a bus: without an address in the environment there is nobody to ask.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return true;
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address, GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return true;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
        "Read", g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 100, nullptr, &error);
    guint32 scheme = 0;  // 0 no preference, 1 dark, 2 light
    if (reply) {
        read_scheme(reply, scheme);
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return scheme != 2;
}

}  // namespace desk
