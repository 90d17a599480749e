#pragma once
// The main window: a view of the recorder and of the take. What saving, an
// earlier take and closing do is decided by the coordinator
// (core/recorder/coordinator.h); the window shows what it is told.

#include "app/recorder/keyboard_commands.h"
#include "app/recorder/level_display.h"
#include "core/recorder/button_bar.h"
#include "core/recorder/coordinator.h"
#include "core/recorder/notice.h"
#include "core/recorder/recorder.h"
#include "core/settings/settings_store.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/media_player.h"
#include "ui/panel.h"
#include "ui/save_dialog.h"
#include "ui/speed_button.h"
#include "ui/timer.h"
#include "win32/registry_settings.h"
#include "win32/take_files.h"
#include "win32/wave_device.h"

namespace tarvello::app {

class Tfmproperties;
class TAboutBox;
class Tfmsaved;

class TForm1 final : public ui::Form,
                     private RecorderWindow,
                     private RecorderCommands,
                     private BarCanvas,
                     private TakeView,
                     private settings::SettingsTarget {
public:
  // The windows it opens, made before it: each must outlive it. Their own
  // windows may be created after this one's, but before it is shown.
  TForm1(Tfmproperties &fmproperties, NoticeDialog &fmmessage, TAboutBox &aboutBox, Tfmsaved &fmsaved);

protected:
  void OnCreate() override;
  void OnShow() override { FormShow(); }
  void OnCloseQuery(bool &canClose) override { FormCloseQuery(canClose); }
  void OnClose() override { FormClose(); }
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override {
    return keyboard_.HandleMessage(message, wParam, lParam, result);
  }

private:
  void CreateControls();
  // The panel shown while saving: made once the window is up, or by the first save.
  void EnsureSavingPanel();

  // Events.
  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool &canClose);
  void FormClose();
  void btnsaveClick();
  void btnpropClick();
  void SpeedButton2Click();
  void SpeedButton1Click();
  void btncloseClick();
  void SaveSettings();

  // RecorderWindow: the controls as the recorder drives them.
  void LoadSettings() override;
  void ShowState(const RecorderLook &look) override;
  void SetBarSize(int width, int height) override;
  void SetLabel(DisplayLabel label, std::string_view text) override;
  void RefreshLabel(DisplayLabel label) override;
  void MakeBarImageOpaque() override { imeq.SetOpaque(true); }
  void ShowProblem(std::string_view caption, std::string_view text) override;
  void ReportFailure(std::string_view text) override;

  // RecorderCommands: pause, the input chosen and saving as FLAC, from the
  // keyboard and the system menu.
  [[nodiscard]] RecorderLook Look() const override { return coordinator_.Look(); }
  void TogglePause() override { coordinator_.TogglePause(); }
  void SaveAsFlac() override { coordinator_.SaveFromToolbar(take::SaveFormat::Flac); }
  [[nodiscard]] std::vector<std::string> InputNames() const override { return device_.InputNames(); }
  [[nodiscard]] std::string ChosenInput() const override { return recorder_.Input().Chosen(); }
  void ChooseInput(const std::string &name) override;
  [[nodiscard]] bool ShowsLevel() const override { return levels_.On(); }
  void ShowLevel(bool on) override;

  // BarCanvas: the bar image's canvas, while the level meter does not hold it.
  void SetPenColour(Rgb colour) override;
  void SetPenWidth(int width) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Refresh() override;

  // TakeView: the take's questions and reports, as the coordinator asks them.
  QuestionAnswer Ask(std::string_view caption, std::string_view text) override;
  void Warn(std::string_view caption, std::string_view text) override;
  std::optional<std::string> AskSaveName(const std::string &folder, take::SaveFormat format) override;
  void ShowSaving(bool saving, take::SaveFormat format) override;
  take::SaveResult RunSave(const std::function<take::SaveResult()> &save) override;
  void ReportSave(std::string_view caption, std::string_view message, bool saved) override;
  void WatchUnreadableTake(bool watch) override { tmTake.SetEnabled(watch); }

  // SettingsTarget: the recorder's settings and the properties dialog.
  void SetQuality(std::int32_t quality) override { recorder_.SetQuality(quality); }
  void SetMaxMinutes(std::int32_t minutes) override { recorder_.SetMaxMinutes(minutes); }
  void SetMaxSeconds(std::int32_t seconds) override { recorder_.SetMaxSeconds(seconds); }
  void SetShowVolumeNotice(bool show) override { recorder_.SetShowVolumeNotice(show); }
  void SetShowRecordNotice(bool show) override { recorder_.SetShowRecordNotice(show); }
  void SetLastSavePath(const std::string &folder) override { recorder_.SetLastSavePath(folder); }
  [[nodiscard]] bool ShowVolumeNotice() const override { return recorder_.ShowVolumeNotice(); }
  [[nodiscard]] bool ShowRecordNotice() const override { return recorder_.ShowRecordNotice(); }
  [[nodiscard]] std::string LastSavePath() const override { return recorder_.LastSavePath(); }
  void SetDialogQuality(std::int32_t index) override;
  void SetDialogMaxMinutes(std::int16_t minutes) override;
  void SetDialogMaxSeconds(std::int16_t seconds) override;
  [[nodiscard]] std::int32_t DialogQuality() const override;
  [[nodiscard]] std::int16_t DialogMaxMinutes() const override;
  [[nodiscard]] std::int16_t DialogMaxSeconds() const override;
  void ShowRecordSettings() override { recorder_.ShowRecordSettings(); }

  ui::Label &DisplayLabelControl(DisplayLabel label);

  // The other windows, borrowed.
  Tfmproperties &fmproperties_;
  NoticeDialog &fmmessage_;
  TAboutBox &aboutBox_;
  Tfmsaved &fmsaved_;

  // The toolbar.
  ui::Panel Panel2;
  ui::SpeedButton btnsave;
  ui::SpeedButton btnprop;
  ui::SpeedButton SpeedButton2;
  ui::SpeedButton SpeedButton1;
  ui::SpeedButton btnclose;
  // The toolbar's commands by shortcut keys and in the system menu.
  KeyboardCommands keyboard_;

  // The display panel.
  ui::Panel panEQ;
  ui::Panel Panel1;
  ui::Image imeq;
  ui::Label Label1;
  ui::Label lblmm;
  ui::Label Label4;
  ui::Label lblss;
  ui::Label Label8;
  ui::Label lblmmin;
  ui::Label Label9;
  ui::Label lblmsec;
  ui::Label Label7;
  ui::Label lblquality;
  ui::Label Label13;
  ui::Label lblstereo;
  ui::Label lbaction;

  // The saving panel, over the display panel while a take is saved.
  ui::Panel pansave;
  ui::Label Label10;
  ui::Label Label6;
  ui::Label Label11;

  // The button bar and its captions. The device posts its notifications to the
  // bar's window, from a run's own thread too.
  ui::MediaPlayer mpRecorder;
  ui::Label Label2;
  ui::Label Label3;
  ui::Label Label5;

  ui::Timer tmEQ;
  // Looks again at an earlier take that another program held.
  ui::Timer tmTake;
  ui::SaveDialog sdrecorder;

  // Members are destroyed in the reverse order of their declaration: what the
  // device, the recorder and the bar borrow is declared before them, so that it
  // outlives them.
  win32::RegistrySettingsStore settingsStore_;
  // Borrows mpRecorder's window, which it posts to; going, it closes and joins a
  // run still going, whose thread may post there until then.
  win32::WinmmWaveDevice device_;
  // The recording file on disk, which the take's owner borrows.
  win32::Win32TakeFiles takeFiles_;
  // Owns the recorder and the take's owner. Borrows the device, the files, the
  // notice window (made before this one and gone after it) and, through this
  // window, the controls.
  Coordinator coordinator_;
  Recorder &recorder_;
  // What the window shows now, as last drawn from the recorder's state.
  std::optional<RecorderLook> shown_;
  // Borrows the device and the coordinator. mpRecorder holds a pointer back to it,
  // used only from its window's messages: none is sent to it while the members
  // between the two go (the device only posts).
  MediaPlayerBar bar_;
  // Borrows imeq, the device's peaks and the recorder.
  LevelDisplay levels_;
};

} // namespace tarvello::app
