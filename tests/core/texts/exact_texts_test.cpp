#include "texts/language_all.h"

#include <gtest/gtest.h>

namespace {

// Texts that reach output documents, library files, message boxes and
// controls character for character: edge and double spaces, full-width
// punctuation, line breaks and "&&" are easy to lose when a table is edited
// (an editor trimming trailing blanks, a half-width colon typed by habit).
// nullptr: the text is ours to choose and not pinned here.
struct ExactText {
    const char *window;
    TextSection section;
    const char *id;
    const char *chinese;
    const char *english;
};

constexpr TextSection S = TextSection::Strings;
constexpr TextSection C = TextSection::Caption;
constexpr TextSection H = TextSection::Hint;
constexpr TextSection I = TextSection::Items;

const ExactText kExactTexts[] = {
    // Data lines and notes of the output document
    {"TForm1", S, "IDS_0", ", //宽度字节数,高度", ", //Width bytes,Height"},
    {"TForm1", S, "IDS_3", "H    ;//宽度字节数,高度", "H    ;//Width bytes,Height"},
    {"TForm1", S, "IDS_4", nullptr, "//Width pixels,Height pixels,Width bytes"},
    {"TForm1", S, "IDS_5", nullptr, ";Width pixels,Height pixels,Width bytes"},
    {"TForm1", S, "IDS_9", nullptr, "/* Palette */"},
    {"TForm1", S, "IDS_10", nullptr, ";//Palette"},
    {"TForm1", S, "IDS_66", "字节", "Byte"},
    {"TForm1", S, "IDS_67", "(压缩)", "(Compress)"},
    {"TForm1", S, "IDS_70", ";  源文件 / 文字 : ", "; Source file / text :"},
    {"TForm1", S, "IDS_71", ";  宽×高（像素）: ", "; Width x Height (pixels) :"},
    {"TForm1", S, "IDS_72",
     ";  若数据乱码，请检查字模格式设置，注意选择正确的取模方向和字节位顺序。",
     "; If font display distortion, please check Fonts format of setup."},
    {"TForm1", S, "IDS_75", ";  字模格式/大小 : ", ";  Font Format/Size : "},
    {"TForm1", S, "IDS_76", ";  数据转换日期  : ", ";  Font make date  : "},
    // Picture source, font line, zoom, offsets
    {"TForm1", S, "IDS_12", "来自剪贴板!", "From the Clipboard."},
    {"TForm1", S, "IDS_58", "宋体", "Tahoma"},
    {"TForm1", S, "IDS_90", " 英:", " En:"},
    {"TForm1", S, "IDS_91", " 汉:", " Ch:"},
    {"TForm1", S, "IDS_92", "翻", "翻"},
    {"TForm1", S, "IDS_105", "只能输入-20到20之间的数", "Only a few imported between -20 to 20 "},
    {"TForm1", S, "IDS_106", "输入错误", "Input error"},
    {"TForm1", S, "IDS_107", nullptr, "Zoom"},
    {"TForm1", S, "IDS_108", nullptr, "x"},
    // Export
    {"TForm1", S, "IDS_94", "自动把字模数据导入", "Data automatically add to"},
    {"TForm1", S, "IDS_95", "设置导出文件名", "Set export filename"},
    {"TForm1", S, "IDS_98", "字模数据已导入 %1", "Font data added to %1."},
    // Character set list and library batch
    {"TForm1", S, "IDS_109", "GB2312.txt", "GB2312.txt"},
    {"TForm1", S, "IDS_110", "“输入批量字符框”是空的，请先点击\n左边按钮输入字符集。",
     "\" Input all characters box\" is empty, please click the left button \n to input "
     "characters."},
    {"TForm1", S, "IDS_111", "错误报告", "Report error"},
    {"TForm1", S, "IDS_114", "任天堂字模不支持BIN模式的批量生成，\n请使用文本模式。",
     "A BIN library needs a monochrome format.\nFor the NES and GBA formats, make a TXT library."},
    {"TForm1", S, "IDS_118", "源字体：", "Font source :  "},
    {"TForm1", S, "IDS_119", "字模宽度：", "Font width :"},
    {"TForm1", S, "IDS_120", "像素点", "Pixel"},
    {"TForm1", S, "IDS_121", "字模高度：", "Font height :"},
    {"TForm1", S, "IDS_123", "对齐方式：", "Alignment mode :"},
    // Title and picture filter
    {"TForm1", S, "IDS_159", "符绘3增强版 ", "Runeplot "},
    {"TForm1", S, "IDS_162", "Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|All file(*.*)|*.*",
     "Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|All file(*.*)|*.*"},
    // Controls of the main window whose texts carry edge or double spaces
    {"TForm1", H, "TBItem9", nullptr, "Step 2 : open the Fonts dialog parameters "},
    {"TForm1", H, "TBItem20", "自动批量生成字库（如GB2312字库）", "Batch  make font data lib"},
    {"TForm1", H, "Button5", "自动批量生成字库", "Batch  make font data lib"},
    {"TForm1", H, "CopyAllButton", nullptr, "Copy all font data to the Clipboard "},
    {"TForm1", C, "CharSetGroup", " 输入批量字符集 ", " Input all characters "},
    {"TForm1", C, "CharInputLabel", "字符输入：", "Char input:"},
    {"TForm1", C, "Label1", "宽×高", "Width X Height"},
    {"TForm1", C, "Button3", "来自剪贴板>>", "From Clipboard"},
    {"TForm1", C, "Button4", "二级汉字库>>", "From GB2312"},
    // Font library dialog
    {"TAutoFontSetup", S, "IDS_0", "生成数组字库，并导入", "Export to : "},
    {"TAutoFontSetup", S, "IDS_1", "新生成二进制文件：", "New BIN file : "},
    {"TAutoFontSetup", S, "IDS_6", "字库大小：", "Font LIB Size : "},
    {"TAutoFontSetup", S, "IDS_7", " 字节", " Bytes"},
    {"TAutoFontSetup", S, "IDS_8", "字库含有的字模数：", "The library contains Fonts:"},
    {"TAutoFontSetup", S, "IDS_12", "号字", " Size"},
    {"TAutoFontSetup", C, "RadioFontFile", " 生成格式 ", " Make format "},
    {"TAutoFontSetup", C, "RadioGroup2", " 对齐方式 ", " Alignment"},
    {"TAutoFontSetup", I, "RadioGroup2.Items",
     "居中对齐\n左上角对齐\n左下角对齐\n右上角对齐\n右下角对齐\n不强制对齐",
     "Center\nTop Left\nBottom Left\nTop Right\nBottom Right\nNo change"},
    {"TAutoFontSetup", C, "WidthLabel", "字模宽度(&W):", "Width(&W)"},
    {"TAutoFontSetup", C, "MaxLabel", "最大字：", "Max :"},
    {"TAutoFontSetup", C, "MinLabel", "最小字：", "Min :"},
    // Options dialog
    {"TOption2", C, "NotesRadio", " 字模信息注释 ", " Fonts Notes information "},
    {"TOption2", I, "NotesRadio.Items",
     "精简模式 （包括对应字符和长宽信息）\n冗余模式 "
     "（包括字符、文件、长宽、字节、时间、转换模式等信息）\n"
     "没有注释 （批量生成字模时可选）",
     "Short Mode (Include Character,Width,Height)\n"
     "Full Mode(Character,File,Width,Height,Size,Time,Conversion)\nNo Notes (Use for batch maker)"},
    {"TOption2", C, "AutoNameGroup", " 自动命名 ", " Automatic naming "},
    {"TOption2", C, "AutoNameCheck", "字模数组自动命名 （仅对C语言格式字模有效）",
     "Fonts array automatic naming (C language format only)"},
    {"TOption2", H, "ArrayNameEdit", "该字符串最后3个字符必须是数字，这3个数字是自动递增的。",
     "The name must end in 3 digits; they count up with every array made."},
    {"TOption2", H, "CheckWidthBox", "在字模数组开头加上宽、高像素值和每行的字节数",
     "Put the width and height in pixels and the bytes per row at the start of the array"},
    {"TOption2", C, "ExportFileLabel", "字模导出文件：", "Export file : "},
    {"TOption2", C, "BrowseButton", " 浏览...", "Browse..."},
    {"TOption2", C, "TxtFormatRadio", " 文本格式 ", " TXT Format "},
    {"TOption2", C, "CheckWidthBox", "字模数组包含宽、高像素值和宽字节数",
     "Contains W&&H pixel and wide-byte count"},
    {"TOption2", C, "ImmediateCheck", "属性修改即时生效！", "Changes take effect immediately."},
    {"TOption2", C, "WidthLabel", "宽度(&W):", "&Width:"},
    {"TOption2", I, "FormatList.Items",
     "单色点阵液晶字模，横向取模，字节正序\n单色点阵液晶字模，横向取模，字节倒序\n"
     "单色点阵液晶字模，纵向取模，字节正序\n单色点阵液晶字模，纵向取模，字节倒序\n"
     "NES任天堂游戏机4色字模\nNES任天堂游戏机16色字模\nGBA Mode4 256色位图",
     "Monochrome LCD Fonts ,Horizontal scan ,Big endian order\n"
     "Monochrome LCD Fonts ,Horizontal scan ,Little endian order\n"
     "Monochrome LCD Fonts ,Vertical scan ,  Big endian order\n"
     "Monochrome LCD Fonts ,Vertical scan ,  Little endian order\n"
     "NES 4-colour tiles\nNES 16-colour tiles\nGBA Mode4 256-colour bitmap"},
    // Splash and About window
    {"TForm5", S, "IDS_0", "SHOWCHN", "SHOWENG"},
};

TEST(TextTables, HoldTheProgramsTextsExactly) {
    for (const ExactText &t : kExactTexts) {
        const TextTable table = TextTable::FromResource(t.window);
        ASSERT_TRUE(table.Contains(t.section, t.id)) << t.window << " " << t.id;
        const std::pair<int, const char *> expected[] = {{kChinese, t.chinese},
                                                         {kEnglish, t.english}};
        for (const auto &[language, text] : expected) {
            if (text) {
                EXPECT_EQ(table.Text(t.section, t.id, language), QString::fromUtf8(text))
                    << t.window << " " << t.id << " language " << language;
            }
        }
    }
}

} // namespace
