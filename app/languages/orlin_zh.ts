<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ModelMainWindow</name>
    <message>
        <source>&amp;Open...</source>
        <translation>打开(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Save As ...</source>
        <translation>另存为(&amp;S)...</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Model Mirror</source>
        <translation>模型镜像</translation>
    </message>
    <message>
        <source>Hollow And Fill</source>
        <translation>抽壳与填充</translation>
    </message>
    <message>
        <source>Punching</source>
        <translation>打孔</translation>
    </message>
    <message>
        <source>Embosser</source>
        <translation>浮雕文字</translation>
    </message>
    <message>
        <source>Split Model</source>
        <translation>切割模型</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>模型</translation>
    </message>
    <message>
        <source>&amp;Open Scene File</source>
        <translation>打开场景文件(&amp;O)</translation>
    </message>
    <message>
        <source>Open Local Scene File(*.scene)</source>
        <translation>打开本地场景文件(*.scene)</translation>
    </message>
    <message>
        <source>&amp;Save Scene File</source>
        <translation>保存场景文件(&amp;S)</translation>
    </message>
    <message>
        <source>Save Scene File(*.scene)</source>
        <translation>保存场景文件(*.scene)</translation>
    </message>
    <message>
        <source>Camera %1</source>
        <translation>相机 %1</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>导入(&amp;I)...</translation>
    </message>
    <message>
        <source>Import configuration file(*.conf)</source>
        <translation>导入配置文件(*.conf)</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>导出(&amp;E)...</translation>
    </message>
    <message>
        <source>Export configuration file(*.conf)</source>
        <translation>导出配置文件(*.conf)</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>Exit Program</source>
        <translation>退出程序</translation>
    </message>
    <message>
        <source>Duplicate Selected</source>
        <translation>复制所选</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>删除所选</translation>
    </message>
    <message>
        <source>Delete All Models</source>
        <translation>删除全部模型</translation>
    </message>
    <message>
        <source>&amp;Preview Image</source>
        <translation>预览图(&amp;P)</translation>
    </message>
    <message>
        <source>2D View</source>
        <translation>二维视图</translation>
    </message>
    <message>
        <source>Para Settings</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <source>&amp;Check Land</source>
        <translation>孤岛检测(&amp;C)</translation>
    </message>
    <message>
        <source>Picking Information</source>
        <translation>拾取信息</translation>
    </message>
    <message>
        <source>WireFrame Render</source>
        <translation>线框渲染</translation>
    </message>
    <message>
        <source>Points Render</source>
        <translation>点渲染</translation>
    </message>
    <message>
        <source>Custom Machine</source>
        <translation>自定义机型</translation>
    </message>
    <message>
        <source>&amp;Resin Book</source>
        <translation>树脂库(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;About Us</source>
        <translation>关于我们(&amp;A)</translation>
    </message>
    <message>
        <source>About Us</source>
        <translation>关于我们</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Configure</source>
        <translation>配置(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Open Recent</source>
        <translation>最近打开(&amp;R)</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>&amp;Camera Type</source>
        <translation>相机类型(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Machine Type</source>
        <translation>机型(&amp;M)</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>所有文件</translation>
    </message>
    <message>
        <source>mesh files</source>
        <translation>模型文件</translation>
    </message>
    <message>
        <source>Sliced files</source>
        <translation>切片文件</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Could not support the file format</source>
        <translation>不支持该文件格式</translation>
    </message>
    <message>
        <source>Importing stl file:</source>
        <translation>正在导入stl文件:</translation>
    </message>
    <message>
        <source>Could not read the file:</source>
        <translation>无法读取文件:</translation>
    </message>
</context>
<context>
    <name>SplitPlaneMeshDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Move:    </source>
        <translation>移动：</translation>
    </message>
    <message>
        <source>Generate Groups</source>
        <translation>生成分组</translation>
    </message>
    <message>
        <source>X Rotate:</source>
        <translation>X 旋转：</translation>
    </message>
    <message>
        <source>Y Rotate:</source>
        <translation>Y 旋转：</translation>
    </message>
    <message>
        <source>Z Rotate:</source>
        <translation>Z 旋转：</translation>
    </message>
    <message>
        <source>Split Groups:</source>
        <translation>分组：</translation>
    </message>
    <message>
        <source>Cut Group</source>
        <translation>切除分组</translation>
    </message>
    <message>
        <source>Split Instance Dialog</source>
        <translation>模型切割</translation>
    </message>
    <message>
        <source>The plane does not divide the model: there is no piece to cut.</source>
        <translation>切割平面没有分开模型，没有可切除的部分。</translation>
    </message>
    <message>
        <source>The cut could not be closed. The model stays as it is.</source>
        <translation>切口无法封闭，模型保持不变。</translation>
    </message>
</context>
<context>
    <name>EmbosserDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Add Mode</source>
        <translation>添加模式</translation>
    </message>
    <message>
        <source>Delete Mode</source>
        <translation>删除模式</translation>
    </message>
    <message>
        <source>Text Mesh Paste Module</source>
        <translation>模型文字</translation>
    </message>
</context>
<context>
    <name>EmbosserAddPage</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Current Font:</source>
        <translation>当前字体：</translation>
    </message>
    <message>
        <source>Font Size:</source>
        <translation>字号：</translation>
    </message>
    <message>
        <source>Font Height:</source>
        <translation>文字高度：</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>文字：</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>生成</translation>
    </message>
    <message>
        <source>Rotation:</source>
        <translation>旋转：</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>EmbosserDelPage</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Delete Seleted</source>
        <translation>删除所选</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>全部删除</translation>
    </message>
</context>
<context>
    <name>SlicedFileWindow</name>
    <message>
        <source>Sliced File</source>
        <translation>切片文件</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Advance</source>
        <translation>高级(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Open File</source>
        <translation>打开文件(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Save File</source>
        <translation>保存文件(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Preview Image</source>
        <translation>预览图(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Machine Information</source>
        <translation>机器信息(&amp;M)</translation>
    </message>
    <message>
        <source>3D View</source>
        <translation>3D视图</translation>
    </message>
    <message>
        <source>Sliced Para</source>
        <translation>切片参数</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Check Land</source>
        <translation>孤岛检测</translation>
    </message>
    <message>
        <source>Sliced Files</source>
        <translation>切片文件</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>所有文件</translation>
    </message>
    <message>
        <source>Open Sliced File</source>
        <translation>打开切片文件</translation>
    </message>
    <message>
        <source>Preview Image</source>
        <translation>预览图</translation>
    </message>
</context>
<context>
    <name>SlicedMainFrameWindow</name>
    <message>
        <source>Sliced File</source>
        <translation>切片文件</translation>
    </message>
</context>
</TS>
