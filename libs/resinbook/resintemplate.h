#pragma once
// One folder of resin templates: each template is one resin record in a small INI file named
// after the resin, "<resin type>.res". The folder lists the three built-in presets (whether or
// not their files exist) and the custom resins found in it.

#include "resinpara.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class ResinTemplatePrivate;

class ResinTemplate : public QObject {
    Q_OBJECT
public:
    // dir is the template folder with a trailing separator. The lists stay empty until the first
    // refreshTypeList().
    explicit ResinTemplate(const QString& dir);
    ~ResinTemplate() override;

    void setResinDir(const QString& dir);
    const QStringList& getFactoryTypeList();
    const QStringList& getCustomTypeList();
    // Preset row 0 when the template is missing or the name is refused (see templatePath).
    ResinPara getResinPara(const QString& type);

    // Reads and writes the groups "resinProperty" and "resinParameter" of any INI file, leaving
    // its other groups as they are. A missing file reads as preset row 0; a file that cannot be
    // written stays as it was and gives false.
    static ResinPara LoadFrom(const QString& path);
    static bool SavePara(const ResinPara& para, const QString& path);

    // A resin name typed by the user or read from a file becomes a file name in a folder, so a
    // name that is empty, holds a path separator or a control character, or is "." or "..",
    // names no template: reads give preset row 0, writes and removals do nothing.
    static bool isValidTypeName(const QString& type);

public slots:
    // These change the folder only; the owner refreshes the lists and announces them.
    void addType(QString restype);
    void delType(QString resin);
    void refreshTypeList();
    void setResinPara(const ResinPara& para);

private:
    // Empty for a refused name.
    QString templatePath(const QString& type) const;
    std::unique_ptr<ResinTemplatePrivate> d;
};
