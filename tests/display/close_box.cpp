/*
 * Presses a window's close box the way a window manager would, by sending it a WM_PROTOCOLS client
 * message carrying WM_DELETE_WINDOW. The message goes over a fresh xcb connection to the test's
 * own X server. Atom interns each name on that connection. PressCloseBox builds and sends the
 * event, then makes a round trip before disconnecting.
 */
#include "tests/display/close_box.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "tests/display/x_display.h"

namespace displaytest {
namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  // A failed intern yields XCB_ATOM_NONE, which PressCloseBox counts as not sent.
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  // xcb allocates the reply with malloc, so free releases it.
  std::free(reply);
  return atom;
}

}  // namespace

bool PressCloseBox(unsigned long window) {
  xcb_connection_t* connection = xcb_connect(TheServer().Display().toLocal8Bit().constData(), nullptr);
  if (!connection || xcb_connection_has_error(connection)) {
    if (connection) xcb_disconnect(connection);
    return false;
  }
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = Atom(connection, "WM_PROTOCOLS");
  event.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  // With propagation off and an empty mask, X delivers the event to the client that created the
  // window.
  xcb_send_event(connection, 0, static_cast<xcb_window_t>(window), XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&event));
  // A round trip before hanging up: the server may notice the hang-up
  // before it has read the request, and then drops it.
  bool sent = event.type != XCB_ATOM_NONE;
  xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  // The result is true only when WM_PROTOCOLS was interned and the round trip was answered.
  sent = sent && focus != nullptr;
  std::free(focus);
  xcb_disconnect(connection);
  return sent;
}

}  // namespace displaytest
