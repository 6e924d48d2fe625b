#pragma once
// The support shapes "Light", "Medium" and "Heavy" and the automatic-support parameters of the
// current printer model, kept in "<root>/machine_type/<type>/supports.para": one INI group per
// shape record (named after the record's index) and the group "AutoSupports". Floats are stored
// with three decimals; a missing key reads as the preset of its group or autoArborPara. Owned
// and driven by the settings object (ProjectFile).

#include "autosupportparameter.h"
#include "lcdmachine.h"
#include "supportshapepara.h"

#include <QString>

class SupportAppDir {
public:
    // Default records, the Medium shape current, no machine until the first load.
    SupportAppDir();
    // Saves the shapes, then the parameters.
    ~SupportAppDir();
    SupportAppDir(const SupportAppDir&) = delete;
    SupportAppDir& operator=(const SupportAppDir&) = delete;

    // Serves the machine and loads its shapes and parameters.
    void setMachine(const LcdMachine& machine);
    // Each makes the machine's file from the presets when it is missing, then reads it.
    void LoadSupportShapes();
    void LoadAutoSupportPara();
    // False when the file could not be written or there is no machine.
    bool SaveSupportShapes();
    bool SaveAutoSupportPara();

    // The group of the shape index; an index that names no shape reads Medium's.
    static SupportShapePara readSupportShape(const QString& path, int index);
    static bool writeSupportShape(const SupportShapePara& shape, const QString& group, const QString& path);
    static AutoSupportParameter readAutoSupportPara(const QString& path);
    static bool writeAutoSupportPara(const AutoSupportParameter& para, const QString& path);

    // An index that names no shape (outside 0 to 2) selects Medium.
    void changeSupportShape(int index);
    SupportShapePara getSupportShape() const;
    void setSupportShape(const SupportShapePara& shape);
    AutoSupportParameter getAutoSupportPara() const;
    void setAutoSupportPara(const AutoSupportParameter& para);
    // The current record becomes its preset, the parameters autoArborPara; neither is written.
    void resetSupportShapePara();
    void resetAutoSupportPara();

    // The three shape groups and "AutoSupports" of a settings file. Export gives false when the
    // file could not be written; Import reads what the file holds (missing keys from the
    // presets) for the machine and gives false when the machine's file could not be written.
    bool Export(QString path);
    bool Import(QString path, const LcdMachine& machine);

    // The shape index for a stored or requested one: 0 to 2 as they are, anything else Medium.
    static int shapeIndex(int index);

private:
    // Empty while there is no machine.
    QString supportFile() const;
    void createWhenMissing();

    LcdMachine mMachine;
    SupportShapePara mShapes[3];
    AutoSupportParameter mAutoSupport;
    int mCurrent = SupportShapePara::Medium;
    QString mFolder;
};
