/* A bare web view window for the whole-process benchmark: one GTK 4 window of
 * the given size holding one WebKitGTK 6.0 web view with default settings, at
 * the given address. Pages post {callbackMethod: NAME, ...} to the script
 * message handler "bench"; each post is answered by evaluating NAME("1") in the
 * page, the least a native answer can do. It runs until killed. With
 * --app-renderers it makes appshell's renderer choice first: where the machine
 * has no GPU render node, GTK's cairo renderer and no DMA-BUF renderer for the
 * pages (a choice already in the environment is kept). With APPSHELL_STARTUP_LOG
 * set it writes the same start-up marks as appshell, where it has them.
 *
 *   bare_webview [--app-renderers] URL [WIDTH HEIGHT]
 */
#include <dirent.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <webkit/webkit.h>

static void mark(const char *what) {
  static int on = -1;
  if (on < 0) on = getenv("APPSHELL_STARTUP_LOG") != NULL;
  if (on) fprintf(stderr, "appshell-startup %d %.3f %s\n", (int)getpid(), g_get_real_time() / 1000.0, what);
}

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  (void)view;
  (void)data;
  if (event == WEBKIT_LOAD_STARTED) mark("load started");
  if (event == WEBKIT_LOAD_COMMITTED) mark("load committed");
  if (event == WEBKIT_LOAD_FINISHED) mark("load finished");
}

static void on_message(WebKitUserContentManager *manager, JSCValue *message, gpointer data) {
  (void)manager;
  WebKitWebView *view = WEBKIT_WEB_VIEW(data);
  if (!jsc_value_is_object(message)) return;
  JSCValue *callback = jsc_value_object_get_property(message, "callbackMethod");
  if (callback && jsc_value_is_string(callback)) {
    char *name = jsc_value_to_string(callback);
    char *script = g_strdup_printf("%s(\"1\")", name);
    webkit_web_view_evaluate_javascript(view, script, -1, NULL, NULL, NULL, NULL, NULL);
    g_free(script);
    g_free(name);
  }
  if (callback) g_object_unref(callback);
}

static int has_render_node(void) {
  DIR *dri = opendir("/dev/dri");
  if (!dri) return 0;
  int found = 0;
  for (struct dirent *e; !found && (e = readdir(dri));) found = strncmp(e->d_name, "renderD", 7) == 0;
  closedir(dri);
  return found;
}

int main(int argc, char **argv) {
  mark("main");
  if (argc > 1 && strcmp(argv[1], "--app-renderers") == 0) {
    if (!has_render_node()) {
      g_setenv("GSK_RENDERER", "cairo", FALSE);
      g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    }
    --argc;
    ++argv;
  }
  if (argc < 2) {
    fprintf(stderr, "usage: %s [--app-renderers] URL [WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  int width = argc > 3 ? atoi(argv[2]) : 375, height = argc > 3 ? atoi(argv[3]) : 667;
  gtk_init();
  mark("display open");
  GtkWidget *window = gtk_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  WebKitUserContentManager *manager = webkit_user_content_manager_new();
  GtkWidget *view = g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, NULL);
  webkit_user_content_manager_register_script_message_handler(manager, "bench", NULL);
  g_signal_connect(manager, "script-message-received::bench", G_CALLBACK(on_message), view);
  gtk_window_set_child(GTK_WINDOW(window), view);
  mark("web view made");
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  mark("load requested");
  gtk_window_present(GTK_WINDOW(window));
  mark("window presented");
  GMainLoop *loop = g_main_loop_new(NULL, FALSE);
  g_signal_connect_swapped(window, "close-request", G_CALLBACK(g_main_loop_quit), loop);
  g_main_loop_run(loop);
  return 0;
}
