#pragma once
// The application's settings object. It owns the machine, resin and support folder objects,
// creates the folders and built-in files under the settings root when constructed, and keeps
// the settings file "<root>/orlindesk.proj": the chosen machine, resin and support shape, the
// recent files, the language and the camera type, followed by the machine, resin, automatic
// slice configuration and support groups. A configuration export or import ("*.conf") is the
// same file at a path the user picks. The slots keep the per-machine files current while the
// user edits; the destructor saves everything. GUI thread only.

#include "autoconfigslicepara.h"
#include "autosupportparameter.h"
#include "lcdmachine.h"
#include "machineappdir.h"
#include "resinappdir.h"
#include "resinpara.h"
#include "supportappdir.h"
#include "supportshapepara.h"

#include <QObject>
#include <QString>
#include <QStringList>

class ProjectFile : public QObject {
    Q_OBJECT
public:
    ProjectFile();
    ~ProjectFile() override;

    // Reads the default settings file, or the given one, and rewrites the loaded machine's files
    // from it; emits nothing (the caller fetches the values). A given file that is missing or
    // cannot be read gives false and changes nothing. A missing default file (the first start)
    // loads the defaults; one that cannot be read gives false and loads the default machine
    // from its own files, which stay as they are. False also when a machine's file could not be
    // written.
    bool LoadProject(QString* path);
    // Writes the default settings file, or the given one; false when it could not be written.
    bool SaveProject(QString* path);

    LcdMachine GetMachine() const;
    LcdMachine GetCustomMachine() const;
    ResinPara GetResinPara() const;
    AutoConfigSlicePara GetAutoConfigPara() const;
    SupportShapePara GetSupportShape() const;
    AutoSupportParameter GetAutoSupportPara() const;
    QStringList GetRecentFiles() const;
    int GetLanguage() const;
    int GetCameraType() const;
    QStringList GetResinTypeList(int which) const;
    QStringList GetResinTypeList() const;

    // Takes the machine only when it is of the current type; it is written with the next save.
    void SetMachine(const LcdMachine& machine);
    void ResetMachine(const LcdMachine& machine);
    // Writes the custom machine's file, only for a machine of the custom type; false otherwise
    // or when the file could not be written.
    bool SetCustomMachine(const LcdMachine& machine);
    void SetRecentFiles(const QStringList& files);
    void SetLanguage(int language);
    void SetCameraType(int type);

signals:
    void ResinTypesRefreshed(const QStringList& deflist, const QStringList& customlist);
    void ResinTempTypeLoaded(const ResinPara& para);
    void ResinTypeLoaded(const ResinPara& para);
    void SupportShapeLoaded(const SupportShapePara& shape);
    void AutoSupportParaLoaded(const AutoSupportParameter& para);

public slots:
    void machineTypeChanged(const QString& name);
    void freshResinTempType(const QString& type);
    void addResinTempType(const QString& type);
    void delResinTempType(const QString& type);
    void resinTempParaChanged(const ResinPara& para);
    void resinTempRaraReset(const QString& type);
    void resinTypeChanged(const QString& type);
    void resinParaChanged(const ResinPara& para);
    void resinParaReset(const ResinPara& para);
    void autoConfigParaChanged(const AutoConfigSlicePara& para);
    void SupportShapeChanged(int index);
    void ChangeSupportShape(const SupportShapePara& shape);
    void ChangeAutoSupportPara(const AutoSupportParameter& para);
    void resetSupportShapePara();
    void resetAutoSupportPara();

private:
    QString settingsFile(const QString* path) const;

    // Destroyed in reverse order, so each folder object saves the files of the machine it serves.
    MachineAppDir mMachineDir;
    ResinAppDir mResinDir;
    SupportAppDir mSupportDir;
    QStringList mRecentFiles;
    int mLanguage = 0;
    int mCameraType = 0;
    QString mRoot;
};
