#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "cli/cli_options.h"

namespace {

// What the page holds, read by an XML reader: the page is written as well-formed HTML, so that
// any unclosed or crossed element is an error here rather than something each browser mends
// its own way.
struct Page {
    QString error;
    QStringList ids;
    QStringList links;
    QStringList blocksInParagraphs; // block elements a browser would move out of a <p>
    QString text;
};

Page ReadPage() {
    Page page;
    QFile file(QStringLiteral(HELP_PAGE));
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = file.errorString();
        return page;
    }
    static const QSet<QString> blocks = {"div", "p",  "ul",  "ol",  "table",  "h1",        "h2",
                                         "h3",  "h4", "pre", "nav", "figure", "blockquote"};
    QXmlStreamReader xml(&file);
    int paragraphDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            if (paragraphDepth > 0 && blocks.contains(name)) page.blocksInParagraphs << name;
            if (name == QLatin1String("p")) ++paragraphDepth;
            const QXmlStreamAttributes attributes = xml.attributes();
            if (attributes.hasAttribute(QStringLiteral("id")))
                page.ids << attributes.value(QStringLiteral("id")).toString();
            if (name == QLatin1String("a"))
                page.links << attributes.value(QStringLiteral("href")).toString();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("p")) {
            --paragraphDepth;
        } else if (xml.isCharacters()) {
            page.text += xml.text();
        }
    }
    if (xml.hasError())
        page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return page;
}

TEST(HelpPage, IsWellFormedAndEveryLinkResolves) {
    const Page page = ReadPage();
    ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
    EXPECT_TRUE(page.blocksInParagraphs.isEmpty())
        << page.blocksInParagraphs.join(' ').toStdString();
    EXPECT_EQ(QSet<QString>(page.ids.begin(), page.ids.end()).size(), page.ids.size())
        << "an id is used twice";
    ASSERT_FALSE(page.links.isEmpty());
    for (const QString& link : page.links) {
        if (link.startsWith('#'))
            EXPECT_TRUE(page.ids.contains(link.mid(1))) << link.toStdString();
        else
            // The page travels alone: anything but its own anchors is on the web.
            EXPECT_TRUE(link.startsWith(QLatin1String("https://"))) << link.toStdString();
    }
}

TEST(HelpPage, CoversTheGuideAndEveryCommandLineOption) {
    const Page page = ReadPage();
    ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
    for (const char* section :
         {"loading", "range", "images-per-second", "size", "effects", "run", "output-window",
          "formats", "animation", "writing", "tv-wall", "capture", "keyboard", "command-line",
          "settings", "troubleshooting", "wont-open", "slow"})
        EXPECT_TRUE(page.ids.contains(QLatin1String(section))) << section;

    // Every option lumaflip --help lists is described on the page.
    const QString help = QString::fromStdString(HelpText());
    const QRegularExpression option(QStringLiteral("(?<![\\w-])(--[a-z][a-z-]*|-[yn])\\b"));
    QSet<QString> missing;
    for (auto it = option.globalMatch(help); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!page.text.contains(name)) missing << name;
    }
    EXPECT_TRUE(missing.isEmpty()) << QStringList(missing.values()).join(' ').toStdString();
}

} // namespace
