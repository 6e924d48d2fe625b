#pragma once
// The current resin and the automatic slice configuration of the current printer model, kept in
// that model's folder ("<root>/machine_type/<type>/<resin>.res" and "autoconfig.para"), and the
// model's resin templates of the resin book ("<root>/resin_type/<type>/<resin>.res"). Owned and
// driven by the settings object (ProjectFile).

#include "appfolders_p.h"
#include "autoconfigslicepara.h"
#include "lcdmachine.h"
#include "resinpara.h"

#include <QString>
#include <QStringList>

#include <memory>

class ResinTemplate;

class ResinAppDir {
public:
    // No machine until the first load or SetMachine; nothing is read or written for none.
    ResinAppDir();
    // Saves the current resin, then the automatic slice configuration.
    ~ResinAppDir();
    ResinAppDir(const ResinAppDir&) = delete;
    ResinAppDir& operator=(const ResinAppDir&) = delete;

    // Under <root> + sub, one folder per built-in model, made now, for the built-in resins and
    // the custom resin adapted to that model: the write of each missing file joins writes.
    void createResinTemplates(const QString& sub, AppFolders::FileWrites& writes);
    // Serves the machine and lists its resin templates.
    void refreshResinTemplates(const LcdMachine& machine);
    // Switches to the machine: its templates, the current resin as stored for it (the first
    // built-in resin when the machine has no template of that name) and its configuration.
    void SetMachine(const LcdMachine& machine);

    // The named resin of the machine becomes current; its file is made from the custom preset
    // when missing. A name that cannot be a file name loads the first built-in resin.
    void LoadResinSettings(const QString& type);
    bool SaveResinSettings();
    // Reads the machine's configuration. When the file is missing it is made from the current
    // resin at the speed preference, the only time the preference's exposure factor is applied.
    void LoadAutoConfigSettings(const QString& type);
    bool SaveAutoConfigSettings();

    void SetResinPara(const ResinPara& para);
    // The template of that name becomes the current resin.
    void ResetResinPara(const QString& type);
    // The named resin becomes current; a copy of it.
    ResinPara getResinType(const QString& type);
    ResinPara getResinPara() const;
    AutoConfigSlicePara getAutoConfigPara() const;
    void SetAutoConfigPara(const AutoConfigSlicePara& para);

    // 0: the built-in template names; anything else: the custom ones.
    QStringList getResinTypeList(int which) const;
    // Built-in names followed by custom names.
    QStringList getResinTypeList() const;
    ResinPara getResinTempType(const QString& type);
    void addResinTempType(const QString& type);
    void delResinTempType(const QString& type);
    void resinTempParaChanged(const ResinPara& para);
    // The template gets its built-in values again (the custom preset for a custom name),
    // adapted to the current machine.
    void resinTempParaReset(const QString& type);

    // The eight values that depend on the printer model, from the model's row.
    static void adaptedMachine(ResinPara& resin, const SlicePara& row);

    // The resin groups and the configuration of a settings file. Export gives false when the
    // file could not be written; Import reads what the file holds (missing keys as their
    // defaults) and gives false when the machine's files could not be written.
    bool Export(QString path);
    bool Import(QString path);

private:
    // A file in the machine's folder; empty while there is no machine.
    QString machinePath(const QString& fileName) const;
    QString resinFile(const QString& type) const;
    void adoptResin(const ResinPara& resin);

    QString mFolder;
    LcdMachine mMachine;
    ResinPara mResin;
    AutoConfigSlicePara mAutoConfig;
    std::unique_ptr<ResinTemplate> mTemplates;
};
