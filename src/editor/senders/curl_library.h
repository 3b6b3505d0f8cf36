#pragma once
// libcurl, loaded when the first mail is sent rather than when the program
// starts: the programs use it only to send mail, and linking it (with the
// TLS, LDAP, SSH and IDN libraries it brings) would cost every start a few
// milliseconds. The functions the mail thread calls are looked up in the
// loaded library; the types and constants are libcurl's own header's.
//
// The library is opened once (dlopen of QUILLORY_CURL_SONAME, libcurl's
// soname, set by the build) and stays loaded; curl_global_init runs once,
// before any mail uses it. Loading is thread-safe: the mail threads load it.

#include <QByteArray>
#include <QString>
#include <curl/curl.h>

struct CurlFunctions {
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// libcurl's functions, the library loaded on the first call; nullptr when it
// cannot be loaded, with the reason, in the author's language, in *error.
const CurlFunctions* LoadCurlLibrary(QString* error);

// The file LoadCurlLibrary opens: libcurl's soname unless set otherwise (the
// tests name a library that is not there). A new name is opened at the next
// load; the library opened before stays loaded.
void SetCurlLibraryFile(const QByteArray& file);
QByteArray CurlLibraryFile();
