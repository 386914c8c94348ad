// The host class the game calls, as the phone's app provides it: every static operation
// the ad manager uses (arguments in order), the two queries on the running activity, and
// nativeSendMessage, through which the host answers from any thread. This one runs on a
// desktop JVM for the tests: it records each call and answers as a phone would, on a
// thread of its own.
package com.game.common;

import java.util.ArrayList;
import java.util.List;

public class VelmarMainActivity {
  // --- What the tests set and read ----------------------------------------------------
  private static final List<String> calls = new ArrayList<>();
  // The message showVideo ends with: onVideoComplete, onVideoClose or onVideoFailed.
  public static volatile String videoOutcome = "onVideoComplete";
  // An operation that throws instead of answering (null: none).
  public static volatile String throwOn = null;
  // The reply to showNativeImage_selfId.
  public static volatile String nativeReply = "";
  public static volatile int ggtype = 0;
  public static volatile int languageType = 2;
  // The last text of androidToast, as Java holds it.
  public static volatile String lastToast = null;

  public static native boolean nativeSendMessage(String object, String operation, String text);

  // Every call since the last take, one "operation(args)" a line.
  public static String takeCalls() {
    synchronized (calls) {
      String all = String.join("\n", calls);
      calls.clear();
      return all;
    }
  }

  public static int callCount() {
    synchronized (calls) {
      return calls.size();
    }
  }

  // Sends a message from a new thread and waits for it; what nativeSendMessage said.
  public static boolean sendFromNewThread(String object, String operation, String text) throws InterruptedException {
    final boolean[] sent = {false};
    Thread t = new Thread(() -> sent[0] = nativeSendMessage(object, operation, text), "host-message");
    t.start();
    t.join();
    return sent[0];
  }

  private static void record(String operation, Object... args) {
    StringBuilder b = new StringBuilder(operation).append('(');
    for (int i = 0; i < args.length; i++) {
      if (i > 0) b.append(", ");
      b.append(args[i]);
    }
    String call = b.append(')').toString();
    synchronized (calls) {
      calls.add(call);
    }
    if (operation.equals(throwOn)) throw new IllegalStateException("host refused " + operation);
  }

  // Replies on a thread of the host's own, as a phone's ad SDK does.
  private static void reply(String... messages) {
    Thread t = new Thread(() -> {
      for (int i = 0; i < messages.length; i += 2) nativeSendMessage("ADManager", messages[i], messages[i + 1]);
    }, "host-reply");
    t.setDaemon(true);
    t.start();
  }

  // --- Queries on the running activity ------------------------------------------------
  public int getGGtype() {
    record("getGGtype");
    return ggtype;
  }

  public int getLanguageType() {
    record("getLanguageType");
    return languageType;
  }

  // --- Banner -----------------------------------------------------------------------
  public static void showBanner() { record("showBanner"); }
  public static void hideBanner() { record("hideBanner"); }

  // --- Interstitial -----------------------------------------------------------------
  public static void showInsert() { record("showInsert"); }
  public static void showInsertIdIndex(int id) { record("showInsertIdIndex", id); }
  public static void showInsertId(String id) { record("showInsertId", id); }
  public static void showInsertSzie(int size) { record("showInsertSzie", size); }

  // --- Video ------------------------------------------------------------------------
  public static void showVideo() {
    record("showVideo");
    reply("onVideoShow", null, videoOutcome, null);
  }

  public static void FullScreenVideo() { record("FullScreenVideo"); }

  // --- Native -----------------------------------------------------------------------
  public static void showNative(int x, int y, int size) { record("showNative", x, y, size); }
  public static void hideNative() { record("hideNative"); }
  public static void showNativeImage_self() { record("showNativeImage_self"); }

  public static void showNativeImage_selfId(String id, String adstr, String btnstr, int index) {
    record("showNativeImage_selfId", id, adstr, btnstr, index);
    reply("onRetrurnBtnStr", nativeReply);
  }

  public static void nativeImageBtnClicked_self() { record("nativeImageBtnClicked_self"); }

  // --- Other ------------------------------------------------------------------------
  public static void androidToast(String text) {
    lastToast = text;
    record("androidToast", text);
  }

  public static void onEvent(String name) { record("onEvent", name); }

  public static void enterVivoGameCenter() {
    record("enterVivoGameCenter");
    reply("enterVivoGameCenterSucccess", null);
  }

  public static void more() { record("more"); }
  public static void yszc() { record("yszc"); }
  public static void haoping() { record("haoping"); }
  public static void slts(int age, String content) { record("slts", age, content); }
  public static void exitGame() { record("exitGame"); }
}
