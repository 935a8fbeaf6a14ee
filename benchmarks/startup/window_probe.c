/* window_probe: starts a program on the current X display and reports, in
 * milliseconds from the launch, when its first window was mapped and when
 * that window's first paint was done (the last screen damage before the
 * screen has stayed still for QUIET_MS), then the program's peak resident
 * memory (VmHWM) a moment later, and ends it.
 *
 *   window_probe TIMEOUT_MS QUIET_MS -- COMMAND [ARG...]
 *   prints: map_ms painted_ms peak_kib
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long peak_kib(pid_t pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* f = fopen(path, "r");
  long kib = -1;
  if (!f) return -1;
  while (fgets(line, sizeof line, f))
    if (strncmp(line, "VmHWM:", 6) == 0) kib = strtol(line + 6, NULL, 10);
  fclose(f);
  return kib;
}

static void end_child(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) { /* up to 2 s, then no mercy */
    if (waitpid(pid, NULL, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
}

int main(int argc, char** argv) {
  if (argc < 5 || strcmp(argv[3], "--") != 0) {
    fprintf(stderr, "usage: window_probe TIMEOUT_MS QUIET_MS -- COMMAND [ARG...]\n");
    return 2;
  }
  const double timeout = atof(argv[1]), quiet = atof(argv[2]);
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "window_probe: no X display\n");
    return 1;
  }
  int damageEvent, damageError;
  if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
    fprintf(stderr, "window_probe: the X server has no DAMAGE extension\n");
    return 1;
  }
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  Damage damage = XDamageCreate(dpy, root, XDamageReportRawRectangles);
  XSync(dpy, False);
  while (XPending(dpy)) { /* whatever was on the screen before */
    XEvent e;
    XNextEvent(dpy, &e);
  }

  const double start = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[4], argv + 4);
    fprintf(stderr, "window_probe: cannot run %s: %s\n", argv[4], strerror(errno));
    _exit(127);
  }

  double mapped = -1, painted = -1; /* milliseconds from the launch */
  Window window = 0;
  struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
  for (;;) {
    const double t = now_ms() - start;
    if (t > timeout) break;
    if (painted >= 0 && t - painted > quiet) break; /* the screen has stayed still */
    if (!XPending(dpy)) {
      if (waitpid(pid, NULL, WNOHANG) == pid) {
        pid = 0; /* it ended on its own */
        break;
      }
      if (poll(&pfd, 1, 5) < 0 && errno != EINTR) break;
      continue;
    }
    XEvent e;
    XNextEvent(dpy, &e);
    const double at = now_ms() - start;
    if (e.type == MapNotify && !window && e.xmap.event == root && !e.xmap.override_redirect) {
      window = e.xmap.window; /* its first top-level window */
      mapped = at;
    } else if (e.type == damageEvent + XDamageNotify && window) {
      painted = at; /* the last drawing so far after the map */
    }
  }
  XDamageDestroy(dpy, damage);
  long kib = -1;
  if (pid > 0) {
    usleep(500000); /* let the program settle after its first paint */
    kib = peak_kib(pid);
    end_child(pid);
  }
  XCloseDisplay(dpy);
  if (mapped < 0 || painted < 0 || kib < 0) {
    fprintf(stderr, "window_probe: %s showed no window within %.0f ms\n", argv[4], timeout);
    return 1;
  }
  printf("%.1f %.1f %ld\n", mapped, painted, kib);
  return 0;
}
