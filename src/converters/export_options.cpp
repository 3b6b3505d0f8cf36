#include "converters/export_options.h"

#include "converters/html_export.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/option_store.h"
#include "platform/code_page.h"

namespace {

const char* const DomainToConfigure = "tobeconfigured";

} // namespace

bool HasOwnExportOptions(TAEHset& Document) {
  const TAEHoggetto* settings = aeh::SettingsObject(Document);
  return settings && !settings->GetSetting("expOrigName").empty();
}

void LoadExportOptions(TAEHtoHtml& Converter, TAEHset& Document) {
  LoadExportOptionsFrom(Converter, Document,
                        !HasOwnExportOptions(Document) &&
                            ReadSubOption(QStringLiteral("htmlexp"), QStringLiteral("expGlobal")) != QLatin1String("0"));
}

void LoadExportOptionsFrom(TAEHtoHtml& Converter, TAEHset& Document, bool fromGlobal) {
  const TAEHoggetto* settings = aeh::SettingsObject(Document);
  const int codePage = aeh::CodePage(Document);
  const QString global = QStringLiteral("htmlexp");
  auto documentValue = [&](const char* name) {
    return settings ? platform::toUnicode(settings->GetSetting(name), codePage) : QString();
  };
  auto value = [&](const char* name) {
    return fromGlobal ? ReadSubOption(global, QLatin1String(name)) : documentValue(name);
  };

  Converter.ExpOrigName = value("expOrigName") == QLatin1String("1");
  Converter.ExpOrigHtml = value("expOrigHtml") == QLatin1String("1");
  Converter.ExpSepImage = value("expSepImage") == QLatin1String("1");
  Converter.ExpMetaTitle = value("expMetaTitle") != QLatin1String("0");
  Converter.ExpMetaKey = value("expMetaKey") != QLatin1String("0");
  Converter.ExpCompatibleOB = value("expCompatibleOB") == QLatin1String("1");
  Converter.ExpAlt = value("expAlt") != QLatin1String("0");
  bool isNumber = false;
  const int extension = value("expTipoExt").trimmed().toInt(&isNumber);
  Converter.ExpTipoExt = isNumber ? extension : 0;
  Converter.ExpImages = value("expImages");
  // The domain comes from where the options dialog wrote it, the global
  // place included: a domain kept only there was lost at the next start, and
  // the converter went on with the domain of the hypertext loaded before.
  Converter.ExpDomain = value("expDomain");
  // The stand-in shown while no domain is known, written back by the
  // options' OK, is no domain: the publishing configuration's still counts.
  if (Converter.ExpDomain.trimmed() == QLatin1String(DomainToConfigure)) Converter.ExpDomain.clear();

  Converter.FPrefixCache = aeh::GetExpPrefix(Document);
  if (Converter.ExpImages.isEmpty()) Converter.ExpImages = QStringLiteral("images");
  if (Converter.ExpDomain.isEmpty()) {
    const int selected = ReadSubOption(QStringLiteral("ftpnet"), QStringLiteral("NumSelectedConf0")).trimmed().toInt();
    Converter.ExpDomain =
        ReadSubOption(QStringLiteral("ftpnet\\") + QString::number(selected), QStringLiteral("www"));
    if (Converter.ExpDomain.isEmpty()) Converter.ExpDomain = QLatin1String(DomainToConfigure);
  }
}
