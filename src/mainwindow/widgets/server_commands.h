#pragma once
// Publishing through the server extension: the commands of the menu
// Internet2 open the server dialog (TFrete) on one of its pages, to publish
// the hypertext, take one from the server, configure the server or change the
// password. The dialog saves, asks about and loads the open document through
// the session (Session).

#include "mainwindow/widgets/main_command_rules.h"

class TAEHset;
struct MainServices;

class ServerCommands {
 public:
  ServerCommands(MainServices& services, TAEHset& document) : services_(services), document_(document) {}

  // Publishing is also the pending action of "/POXEL".
  void Publish();
  void TakeFromServer();
  void Configure();
  void ChangePassword();

 private:
  // The dialog on a page (its objectName), in a mode (-1 leaves the
  // dialog's own).
  void runDialog(MainCommand id, const char* page, int mode);

  MainServices& services_;
  TAEHset& document_;
};
