<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ModelMainWindow</name>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>&amp;Save As ...</source>
        <translation>&amp;Save As ...</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Model Mirror</source>
        <translation>Model Mirror</translation>
    </message>
    <message>
        <source>Hollow And Fill</source>
        <translation>Hollow And Fill</translation>
    </message>
    <message>
        <source>Punching</source>
        <translation>Punching</translation>
    </message>
    <message>
        <source>Embosser</source>
        <translation>Embosser</translation>
    </message>
    <message>
        <source>Split Model</source>
        <translation>Split Model</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>&amp;Open Scene File</source>
        <translation>&amp;Open Scene File</translation>
    </message>
    <message>
        <source>Open Local Scene File(*.scene)</source>
        <translation>Open Local Scene File(*.scene)</translation>
    </message>
    <message>
        <source>&amp;Save Scene File</source>
        <translation>&amp;Save Scene File</translation>
    </message>
    <message>
        <source>Save Scene File(*.scene)</source>
        <translation>Save Scene File(*.scene)</translation>
    </message>
    <message>
        <source>Camera %1</source>
        <translation>Camera %1</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>&amp;Import...</translation>
    </message>
    <message>
        <source>Import configuration file(*.conf)</source>
        <translation>Import configuration file(*.conf)</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>Export configuration file(*.conf)</source>
        <translation>Export configuration file(*.conf)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>Exit Program</source>
        <translation>Exit Program</translation>
    </message>
    <message>
        <source>Duplicate Selected</source>
        <translation>Duplicate Selected</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>Delete Selected</translation>
    </message>
    <message>
        <source>Delete All Models</source>
        <translation>Delete All Models</translation>
    </message>
    <message>
        <source>&amp;Preview Image</source>
        <translation>&amp;Preview Image</translation>
    </message>
    <message>
        <source>2D View</source>
        <translation>2D View</translation>
    </message>
    <message>
        <source>Para Settings</source>
        <translation>Para Settings</translation>
    </message>
    <message>
        <source>&amp;Check Land</source>
        <translation>&amp;Check Land</translation>
    </message>
    <message>
        <source>Picking Information</source>
        <translation>Picking Information</translation>
    </message>
    <message>
        <source>WireFrame Render</source>
        <translation>WireFrame Render</translation>
    </message>
    <message>
        <source>Points Render</source>
        <translation>Points Render</translation>
    </message>
    <message>
        <source>Custom Machine</source>
        <translation>Custom Machine</translation>
    </message>
    <message>
        <source>&amp;Resin Book</source>
        <translation>&amp;Resin Book</translation>
    </message>
    <message>
        <source>&amp;About Us</source>
        <translation>&amp;About Us</translation>
    </message>
    <message>
        <source>About Us</source>
        <translation>About Us</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Configure</source>
        <translation>&amp;Configure</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Open Recent</source>
        <translation>&amp;Open Recent</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Languages</translation>
    </message>
    <message>
        <source>&amp;Camera Type</source>
        <translation>&amp;Camera Type</translation>
    </message>
    <message>
        <source>&amp;Machine Type</source>
        <translation>&amp;Machine Type</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>mesh files</source>
        <translation>mesh files</translation>
    </message>
    <message>
        <source>Sliced files</source>
        <translation>Sliced files</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Could not support the file format</source>
        <translation>Could not support the file format</translation>
    </message>
    <message>
        <source>Importing stl file:</source>
        <translation>Importing stl file:</translation>
    </message>
    <message>
        <source>Could not read the file:</source>
        <translation>Could not read the file:</translation>
    </message>
</context>
<context>
    <name>SplitPlaneMeshDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Move:    </source>
        <translation>Move:    </translation>
    </message>
    <message>
        <source>Generate Groups</source>
        <translation>Generate Groups</translation>
    </message>
    <message>
        <source>X Rotate:</source>
        <translation>X Rotate:</translation>
    </message>
    <message>
        <source>Y Rotate:</source>
        <translation>Y Rotate:</translation>
    </message>
    <message>
        <source>Z Rotate:</source>
        <translation>Z Rotate:</translation>
    </message>
    <message>
        <source>Split Groups:</source>
        <translation>Split Groups:</translation>
    </message>
    <message>
        <source>Cut Group</source>
        <translation>Cut Group</translation>
    </message>
    <message>
        <source>Split Instance Dialog</source>
        <translation>Split Instance Dialog</translation>
    </message>
    <message>
        <source>The plane does not divide the model: there is no piece to cut.</source>
        <translation>The plane does not divide the model: there is no piece to cut.</translation>
    </message>
    <message>
        <source>The cut could not be closed. The model stays as it is.</source>
        <translation>The cut could not be closed. The model stays as it is.</translation>
    </message>
</context>
<context>
    <name>EmbosserDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Add Mode</source>
        <translation>Add Mode</translation>
    </message>
    <message>
        <source>Delete Mode</source>
        <translation>Delete Mode</translation>
    </message>
    <message>
        <source>Text Mesh Paste Module</source>
        <translation>Text Mesh Paste Module</translation>
    </message>
</context>
<context>
    <name>EmbosserAddPage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Current Font:</source>
        <translation>Current Font:</translation>
    </message>
    <message>
        <source>Font Size:</source>
        <translation>Font Size:</translation>
    </message>
    <message>
        <source>Font Height:</source>
        <translation>Font Height:</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Generate</translation>
    </message>
    <message>
        <source>Rotation:</source>
        <translation>Rotation:</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>EmbosserDelPage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Delete Seleted</source>
        <translation>Delete Selected</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Delete All</translation>
    </message>
</context>
<context>
    <name>SlicedFileWindow</name>
    <message>
        <source>Sliced File</source>
        <translation>Sliced File</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Advance</source>
        <translation>&amp;Advance</translation>
    </message>
    <message>
        <source>&amp;Open File</source>
        <translation>&amp;Open File</translation>
    </message>
    <message>
        <source>&amp;Save File</source>
        <translation>&amp;Save File</translation>
    </message>
    <message>
        <source>&amp;Preview Image</source>
        <translation>&amp;Preview Image</translation>
    </message>
    <message>
        <source>&amp;Machine Information</source>
        <translation>&amp;Machine Information</translation>
    </message>
    <message>
        <source>3D View</source>
        <translation>3D View</translation>
    </message>
    <message>
        <source>Sliced Para</source>
        <translation>Sliced Para</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>Others</translation>
    </message>
    <message>
        <source>Check Land</source>
        <translation>Check Land</translation>
    </message>
    <message>
        <source>Sliced Files</source>
        <translation>Sliced Files</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>Open Sliced File</source>
        <translation>Open Sliced File</translation>
    </message>
    <message>
        <source>Preview Image</source>
        <translation>Preview Image</translation>
    </message>
</context>
<context>
    <name>SlicedMainFrameWindow</name>
    <message>
        <source>Sliced File</source>
        <translation>Sliced File</translation>
    </message>
</context>
</TS>
