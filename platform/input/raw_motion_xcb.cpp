// Unaccelerated mouse motion on X11: raw motion events of the X input extension carry the
// device's own counts, before the desktop's pointer acceleration. While the mouse is captured
// these counts feed the mouse device; cursor warps produce no raw events, so they need no
// filtering. Absolute devices (tablets, virtual pointers) report positions rather than counts:
// their motion is left to the warp deltas.
#include "platform/input/input_local.h"

#ifdef BZ_HAVE_XCB_XINPUT
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "platform/input/input.h"
#include "platform/thread/thread.h"

namespace {

double Fixed3232(const xcb_input_fp3232_t& v) {
  return static_cast<double>(v.integral) + static_cast<double>(v.frac) / 4294967296.0;
}

class RawMotionFilter : public QAbstractNativeEventFilter {
 public:
  RawMotionFilter(xcb_connection_t* c, uint8_t op) : connection(c), opcode(op) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC) return false;
    auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(event);
    if (ge->extension != opcode || ge->event_type != XCB_INPUT_RAW_MOTION) return false;
    auto* raw = reinterpret_cast<xcb_input_raw_motion_event_t*>(event);
    rawRelative = IsRelative(raw->sourceid);
    if (!rawRelative || !InputCursorCaptured()) return false;
    // The valuator mask says which axes follow, in axis order; axes 0 and 1 are x and y.
    const uint32_t* mask = xcb_input_raw_button_press_valuator_mask(raw);
    const int maskWords = xcb_input_raw_button_press_valuator_mask_length(raw);
    const xcb_input_fp3232_t* values = xcb_input_raw_button_press_axisvalues_raw(raw);
    const int valueCount = xcb_input_raw_button_press_axisvalues_raw_length(raw);
    double delta[2] = {0.0, 0.0};
    int index = 0;
    for (int axis = 0; axis < maskWords * 32 && index < valueCount; ++axis) {
      if (!(mask[axis / 32] & (1u << (axis % 32)))) continue;
      if (axis < 2) delta[axis] = Fixed3232(values[index]);
      ++index;
    }
    // Whole counts go to the device; fractions (high-resolution mice) are carried over.
    int step[2];
    for (int i = 0; i < 2; ++i) {
      if (!std::isfinite(delta[i])) delta[i] = 0.0;
      remainder[i] += delta[i];
      step[i] = static_cast<int>(std::trunc(remainder[i]));
      remainder[i] -= step[i];
    }
    if (step[0] || step[1]) InputFeedMouseMove(step[0], step[1], PlatformMillis());
    return false;
  }

  bool rawRelative = false;

 private:
  bool IsRelative(uint16_t device) {
    auto found = relative.find(device);
    if (found != relative.end()) return found->second;
    bool isRelative = false;
    xcb_input_xi_query_device_cookie_t cookie = xcb_input_xi_query_device(connection, device);
    xcb_input_xi_query_device_reply_t* reply = xcb_input_xi_query_device_reply(connection, cookie, nullptr);
    if (reply) {
      xcb_input_xi_device_info_iterator_t info = xcb_input_xi_query_device_infos_iterator(reply);
      if (info.rem > 0) {
        xcb_input_device_class_iterator_t cls = xcb_input_xi_device_info_classes_iterator(info.data);
        for (; cls.rem > 0; xcb_input_device_class_next(&cls)) {
          if (cls.data->type != XCB_INPUT_DEVICE_CLASS_TYPE_VALUATOR) continue;
          auto* v = reinterpret_cast<xcb_input_valuator_class_t*>(cls.data);
          if (v->number == 0) isRelative = v->mode == XCB_INPUT_VALUATOR_MODE_RELATIVE;
        }
      }
      std::free(reply);
    }
    relative[device] = isRelative;
    return isRelative;
  }

  xcb_connection_t* connection;
  uint8_t opcode;
  double remainder[2] = {0.0, 0.0};
  std::unordered_map<uint16_t, bool> relative;
};

RawMotionFilter* rawFilter = nullptr;

}  // namespace

void InputInstallRawMotion() {
  if (rawFilter) return;
  // Only the xcb platform delivers X events to the filter (others may still expose a display).
  if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
  if (!ext || !ext->present) return;
  xcb_input_xi_query_version_reply_t* version =
      xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
  const bool usable = version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1));
  std::free(version);
  if (!usable) return;  // before 2.1 raw events stop during grabs
  struct {
    xcb_input_event_mask_t head;
    uint32_t bits;
  } mask = {{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return;
  xcb_input_xi_select_events(c, screen->root, 1, &mask.head);
  xcb_flush(c);
  rawFilter = new RawMotionFilter(c, ext->major_opcode);
  qApp->installNativeEventFilter(rawFilter);
}

int InputRawMotionActive() { return rawFilter && rawFilter->rawRelative; }

#else

void InputInstallRawMotion() {}
int InputRawMotionActive() { return 0; }

#endif
