/*
 * Keeps the chosen label language in a file-local string and looks up English labels in a fixed
 * table of Chinese (Taiwan) and Japanese translations. Tr translates only after SetLabelLanguage
 * has chosen a language other than "en"; while the language is "en" it returns its argument
 * unchanged. Each key missing from the table is recorded in a list that UntranslatedLabels
 * exposes, so the caller can check that list once drawing is done.
 */
#include "SkinLabels.h"

#include <algorithm>

namespace {

struct Translation {
    const char* en;
    const char* zhTw;
    const char* ja;
};

// Kept short: each must fit the picture the English one was sized for.
const Translation TRANSLATIONS[] = {
    {"IMAGE ADJUSTMENT", "影像調整", "画像調整"},
    {"Auto", "自動", "オート"},
    {"Automatic", "自動", "オート"},
    {"User defined", "使用者定義", "ユーザー設定"},
    {"Fluorescent", "日光燈", "蛍光灯"},
    {"Tungsten", "鎢絲燈", "電球"},
    {"Manual", "手動", "マニュアル"},
    {"Red", "紅", "赤"},
    {"Green", "綠", "緑"},
    {"Blue", "藍", "青"},
    {"Save", "儲存", "保存"},
    {"Load", "載入", "読込"},
    {"Capture", "拍照", "撮影"},
    {"Interval", "間隔", "間隔"},
    {"Video", "錄影", "動画"},
    {"Save pictures to:", "影像儲存位置：", "保存先："},
    {"Open in viewer", "以檢視器開啟", "ビューアで開く"},
    {"min", "分", "分"},
    {"sec", "秒", "秒"},
    {"Pictures", "張數", "枚数"},
    {"Stop", "停止", "停止"},
    {"Working...", "處理中…", "処理中…"},
    {"Focus value", "對焦值", "フォーカス値"},
    {"Colour channels", "色彩通道", "カラーチャンネル"},
    {"Cross line", "十字線", "十字線"},
    {"Quality", "品質", "画質"},
    {"Resolution", "解析度", "解像度"},
    {"Best", "最佳", "最高画質"},
    {"Digital Microscope Camera", "數位顯微鏡相機", "デジタル顕微鏡カメラ"},
    {"Version 3.0", "版本 3.0", "バージョン 3.0"},
    {"Live view, capture, video and measurement", "即時預覽、拍照、錄影與測量", "ライブビュー・撮影・録画・測定"},
    {"Click to close", "按一下即可關閉", "クリックで閉じます"},
};

std::string g_language = "en";
std::vector<std::string> g_untranslated;

}  // namespace

bool SetLabelLanguage(const std::string& language) {
    if (language != "en" && language != "zh-TW" && language != "ja") return false;
    g_language = language;
    return true;
}

const std::string& LabelLanguage() { return g_language; }

std::string Tr(const std::string& english) {
    if (g_language == "en") return english;
    // Linear search with an exact, case-sensitive match on t.en. Any language that reaches here
    // other than "ja" must be "zh-TW", because SetLabelLanguage admits only three values.
    for (const Translation& t : TRANSLATIONS)
        if (english == t.en) return g_language == "ja" ? t.ja : t.zhTw;
    // A missing key is stored once, however many pictures ask for it, so the report names it once.
    if (std::find(g_untranslated.begin(), g_untranslated.end(), english) == g_untranslated.end())
        g_untranslated.push_back(english);
    return english;
}

const std::vector<std::string>& UntranslatedLabels() { return g_untranslated; }
