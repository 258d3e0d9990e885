// SPDX-FileCopyrightText: 2026 The Migunok developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Keys and clicks for a native Wayland client of KWin, sent as a real
// keyboard and pointer would through KWin's fake input protocol (xdotool only
// reaches X clients). Each argument is one step, done in order:
//   key NAME[+NAME...]  press the keys in order, release them in reverse
//                       (names: a-z, 0-9, Return, Tab, Escape, space,
//                       F1-F12, ctrl, alt, shift)
//   type TEXT           each Latin letter, digit or space of TEXT as a key
//                       (capitals with shift)
//   move X Y            the pointer to that point of the desktop
//   click               the left button pressed and released
//   hold FILE           the left button pressed, and released once FILE
//                       exists (a player's click lasts some tenths of a
//                       second, and what the program does within it may
//                       depend on the button being down)
// KWin takes every request in order once it has the round trip that follows
// each step, so that the steps reach the windows in the order given. Keys
// follow one another 20 ms apart, as xdotool's do: KWin stamps each with its
// millisecond clock, and a press stamped as the release before it is what a
// held key's repeat looks like.

#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input *fakeInput;

static void announced(void *data, struct wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    (void)data;
    // Version 4 is the first with keys.
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fakeInput = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void withdrawn(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registryListener = {announced, withdrawn};

struct KeyName
{
    const char *name;
    unsigned code;
};

static const struct KeyName keyNames[] = {
    {"Return", KEY_ENTER}, {"Tab", KEY_TAB},         {"Escape", KEY_ESC}, {"space", KEY_SPACE}, {"ctrl", KEY_LEFTCTRL},
    {"alt", KEY_LEFTALT},  {"shift", KEY_LEFTSHIFT}, {"F1", KEY_F1},      {"F2", KEY_F2},       {"F3", KEY_F3},
    {"F4", KEY_F4},        {"F5", KEY_F5},           {"F6", KEY_F6},      {"F7", KEY_F7},       {"F8", KEY_F8},
    {"F9", KEY_F9},        {"F10", KEY_F10},         {"F11", KEY_F11},    {"F12", KEY_F12},
};

// The rows of a US keyboard, as evdev numbers them.
static const char letterRows[] = "qwertyuiop\0asdfghjkl\0zxcvbnm";
static const unsigned letterRowStarts[] = {KEY_Q, KEY_A, KEY_Z};

// The evdev code of a single character (a-z, 0-9, space); 0 for any other.
static unsigned charCode(char c)
{
    if (c == ' ')
        return KEY_SPACE;
    if (c == '0')
        return KEY_0;
    if (c >= '1' && c <= '9')
        return KEY_1 + (unsigned)(c - '1');
    const char *row = letterRows;
    for (int r = 0; r < 3; ++r) {
        const char *at = strchr(row, c);
        if (c != '\0' && at)
            return letterRowStarts[r] + (unsigned)(at - row);
        row += strlen(row) + 1;
    }
    return 0;
}

static unsigned keyCode(const char *name)
{
    for (size_t i = 0; i < sizeof keyNames / sizeof keyNames[0]; ++i)
        if (strcmp(keyNames[i].name, name) == 0)
            return keyNames[i].code;
    return strlen(name) == 1 ? charCode(name[0]) : 0;
}

static struct wl_display *display;

static void send(unsigned code, int pressed)
{
    org_kde_kwin_fake_input_keyboard_key(fakeInput, code,
                                         pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    wl_display_roundtrip(display);
}

static void keyGap(void)
{
    const struct timespec apart = {0, 20 * 1000 * 1000};
    nanosleep(&apart, NULL);
}

static int pressCombination(char *combination)
{
    unsigned codes[8];
    int count = 0;
    for (char *name = strtok(combination, "+"); name; name = strtok(NULL, "+")) {
        if (count == 8 || !(codes[count] = keyCode(name))) {
            fprintf(stderr, "kwin_input: no key '%s'\n", name);
            return 0;
        }
        ++count;
    }
    for (int i = 0; i < count; ++i)
        send(codes[i], 1);
    for (int i = count - 1; i >= 0; --i)
        send(codes[i], 0);
    keyGap();
    return 1;
}

static int typeText(const char *text)
{
    for (const char *c = text; *c; ++c) {
        const int capital = *c >= 'A' && *c <= 'Z';
        const unsigned code = charCode(capital ? (char)(*c - 'A' + 'a') : *c);
        if (!code) {
            fprintf(stderr, "kwin_input: no key types '%c'\n", *c);
            return 0;
        }
        if (capital)
            send(KEY_LEFTSHIFT, 1);
        send(code, 1);
        send(code, 0);
        if (capital)
            send(KEY_LEFTSHIFT, 0);
        keyGap();
    }
    return 1;
}

int main(int argc, char **argv)
{
    display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin_input: no Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    wl_display_roundtrip(display);
    if (!fakeInput) {
        fprintf(stderr, "kwin_input: the compositor offers no fake input of version 4\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "kwin_input", "end-to-end tests");

    int ok = 1;
    for (int i = 1; ok && i < argc; ++i) {
        if (strcmp(argv[i], "key") == 0 && i + 1 < argc) {
            ok = pressCombination(argv[++i]);
        } else if (strcmp(argv[i], "type") == 0 && i + 1 < argc) {
            ok = typeText(argv[++i]);
        } else if (strcmp(argv[i], "move") == 0 && i + 2 < argc) {
            org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput, wl_fixed_from_int(atoi(argv[i + 1])),
                                                            wl_fixed_from_int(atoi(argv[i + 2])));
            wl_display_roundtrip(display);
            i += 2;
        } else if (strcmp(argv[i], "click") == 0) {
            org_kde_kwin_fake_input_button(fakeInput, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
            wl_display_roundtrip(display);
            org_kde_kwin_fake_input_button(fakeInput, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
            wl_display_roundtrip(display);
        } else if (strcmp(argv[i], "hold") == 0 && i + 1 < argc) {
            org_kde_kwin_fake_input_button(fakeInput, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
            wl_display_roundtrip(display);
            // The script that asked for the hold ends it, or kills this
            // program at its own end.
            const struct timespec poll = {0, 20 * 1000 * 1000};
            while (access(argv[i + 1], F_OK) != 0)
                nanosleep(&poll, NULL);
            org_kde_kwin_fake_input_button(fakeInput, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
            wl_display_roundtrip(display);
            ++i;
        } else {
            fprintf(stderr, "kwin_input: cannot read '%s'\n", argv[i]);
            ok = 0;
        }
    }
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return ok ? 0 : 1;
}
