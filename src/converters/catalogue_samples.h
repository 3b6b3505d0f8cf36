#pragma once
// The sample data the CSV catalogue dialog ships in its folder
// "CatTemplates": product-page templates written with the document model
// (each a one-page hypertext whose cover page holds the placeholders the
// generator fills) and the example folder "cat_example" with a product list,
// the pictures it names and a settings file that matches its columns. A
// build step writes them into the build tree's resources; the install puts
// them beside the program's other data.

#include <QString>
#include <QStringList>

class TAEHset;

inline constexpr const char* CatalogueTemplatesName = "CatTemplates";
inline constexpr const char* CatalogueExampleName = "cat_example";
// In "cat_example".
inline constexpr const char* CatalogueExampleCsv = "prodotti.csv";
inline constexpr const char* CatalogueExampleSettings = "prodotti.ini";

// The template files written into "CatTemplates", in list order.
QStringList CatalogueTemplateNames();
// The pictures the example list names, in "cat_example".
QStringList CatalogueExamplePictures();

// Fills an empty document with the template of that name (one of
// CatalogueTemplateNames); false for another name.
bool BuildCatalogueTemplate(TAEHset& document, const QString& name);

// Writes the templates and the example folder into folder (made when
// missing); false, with the reason in *error, when a file cannot be written.
bool WriteCatalogueSamples(const QString& folder, QString* error = nullptr);

// Where the program's "CatTemplates" is: beside the program, else in the
// installed data folders, else in the build tree's resources; empty when
// none exists.
QString CatalogueTemplatesFolder(const QString& programFolder);
