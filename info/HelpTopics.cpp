/*
 * Supplies the help window's content as two string lists that are built fresh on each call and
 * matched by position: nine topic titles and nine topic texts. The help window fills its list from
 * the titles and, when a row is chosen, shows the text at the same index, so adding, removing or
 * reordering a topic means changing both functions in step. The texts are plain text with "\n"
 * line breaks and Unicode escapes for curly quotes and apostrophes, and they are shown unchanged
 * in a plain-text box. Only the last text is built at run time, by appending the support address
 * and a full stop. The address is therefore written once, here, and the help window's label and
 * mail link show the same value.
 */
#include "info/HelpTopics.h"

namespace info {

// The header declares this as extern, so it has one definition shared by the help texts and the
// help window. It is a QString built during static initialization, so it should not be read by
// code that runs before main in another file.
const QString kSupportEmail = QStringLiteral("support@trelvane.example");

// Titles are shown exactly as written, one per row, in this order. Row i of the list selects entry
// i of HelpTopicTexts.
QStringList HelpTopicTitles()
{
    // There are nine entries, and HelpTopicTexts must keep nine entries in this same order.
    return { QStringLiteral("Steps to create"), QStringLiteral("Configure WaterMark"),
        QStringLiteral("Movie size options"), QStringLiteral("Slideshow options"),
        QStringLiteral("Audio options"), QStringLiteral("Image options"),
        QStringLiteral("How to Save and load"), QStringLiteral("Check for updates"),
        QStringLiteral("Need Support") };
}

// Each text opens with a heading line followed by a blank line ("\n\n"). The help window shows the
// text with setPlainText, so markup would appear literally.
QStringList HelpTopicTexts()
{
    // The comment before each literal names the title it belongs to. The last entry joins its
    // literal, kSupportEmail and "." when this function is called, long after static
    // initialization, so the address is already set.
    return {
        // Steps to create
        QStringLiteral(
            "3 Steps required to create your Trelvane\n\n"
            "1. Click on the \u201cAudio\u201d tab and import your music.\n"
            "2. Click on the \u201cImage\u201d tab and import your pictures.\n"
            "3. Click \u201cCreate\u201d. Trelvane asks where to store your movie and then makes it.\n\n"
            "Below each list are the buttons that import a single file or a whole folder, duplicate "
            "the selected row and remove the selected rows. On the \u201cImage\u201d tab you can also "
            "add a blank frame in a colour of your choice and assign a saved watermark to each "
            "picture.\n\n"
            "The \u201cOptions\u201d tab holds the movie size, the time each picture is shown, the "
            "transition and the background colour."),
        // Configure WaterMark
        QStringLiteral(
            "Configure your watermarks\n\n"
            "The watermark designer has its own window: open it with the watermark button in the toolbar of "
            "the main window.\n\n"
            "Text: each of the two text lines has its own size, font, bold, italic and underline, rotation, "
            "transparency or brightness, colour, and a bevel, shadow or emboss effect.\n\n"
            "Position: the base point 0,0 is the top left corner of the picture. The preset positions (top "
            "left, centre, bottom right and so on) are worked out again for every picture, whatever its "
            "size. A custom position is used as the same offset on every picture.\n\n"
            "Scaling: a text line can be scaled to the size of each picture, so that it takes the same share "
            "of a small and of a large picture.\n\n"
            "Picture: a watermark picture (your logo, for example) can be placed, scaled and tiled like the "
            "text.\n\n"
            "Borders: a band can be drawn along each edge of the picture, with its own height and colour. "
            "With transparency, a black border is fully transparent and a white one fully opaque."),
        // Movie size options
        QStringLiteral("Movie Size options\n\n"
                       "Choose the size of the movie: Extra Large (1024 x 768), Large (800 x 600), iPod "
                       "(320 x 240) or Custom, where you type the width and the height yourself.\n\n"
                       "Every picture is scaled to fit the movie and padded with the background colour, so "
                       "that its proportions are kept: nothing is cut off and nothing is stretched.\n\n"
                       "Both the size and the background colour are set on the \u201cOptions\u201d tab."),
        // Slideshow options
        QStringLiteral(
            "Slideshow options\n\n"
            "On the \u201cOptions\u201d tab you set how long each picture is shown (in seconds), how "
            "long the transition between two pictures lasts (in seconds) and which transition is "
            "used: a cross-fade, a wipe, an iris, a push, a slide, a zoom and several more."),
        // Audio options
        QStringLiteral(
            "Audio options\n\n"
            "For each audio file in the list you can set how long it plays (its duration) and where "
            "in the file it starts (its start point), both in seconds.\n\n"
            "Select a row to hear the file in the preview player at the bottom right of the main "
            "window. The \u201cUse current\u201d buttons take the player\u2019s current position as "
            "the start point or as the duration."),
        // Image options
        QStringLiteral("Image Options\n\n"
                       "Each picture can get its own saved watermark: select the picture and choose the "
                       "watermark from the list.\n\n"
                       "The two text lines of the watermark can be changed for one picture only: type the "
                       "new texts into Description 1 and Description 2 under the picture\u2019s preview and "
                       "click \u201cSave\u201d."),
        // How to Save and load
        QStringLiteral(
            "How to Save and load\n\n"
            "Choose \u201cSave Setup\u201d in the File menu to save the lists of pictures and audio "
            "files with their settings into a file. Choose \u201cLoad Setup\u201d to load such a file "
            "again, and \u201cNew Setup\u201d to start with empty lists."),
        // Check for updates
        QStringLiteral(
            "Check for updates\n\n"
            "Choose \u201cCheck for Updates\u201d in the Help menu. Trelvane asks the Tesk Design "
            "server which versions can be downloaded and tells you whether one is newer than "
            "yours.\n\n"
            "The \u201cRelease Version\u201d tab shows the current release and its changes; "
            "\u201cGo to website\u201d opens its web page and \u201cDownload\u201d, enabled when the "
            "release is newer, downloads it. The \u201cBeta Version\u201d tab does the same for the "
            "beta version. Beta versions bring new features early but may still have faults: keep "
            "a copy of your work.\n\n"
            "An internet connection is needed. If you were not connected, connect, close the "
            "update window and open it again."),
        // Need Support
        QStringLiteral(
            "Need more support\n\n"
            "Look at the Tesk Design web site (\u201cVisit us Online\u201d and \u201cOnline "
            "Support\u201d in the Tesk Design menu), where you find answers and the user forum.\n\n"
            "You can also write to us: ")
            + kSupportEmail + QStringLiteral("."),
    };
}

} // namespace info
