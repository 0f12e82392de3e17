// The program's file dialogs show the names, sizes, types and dates of the files whole.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "shell/ui/QtPrompts.h"

using namespace orv;

TEST(QtPromptsFileDialog, NamesSizesTypesAndDatesShowWhole)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("Voyage_Atlantic Dawn_2026-12-04 at 15.02.qrp");
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(123456, 'x'));
    file.close();

    QFileDialog dialog(nullptr, QStringLiteral("Save Report"), dir.path(), QStringLiteral("Reports (*.qrp)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    bool loaded = false;
    QEventLoop loop;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &loop, [&] {
        loaded = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a folder that never loads fails below
    QtPrompts::fitFileDialog(dialog);
    dialog.show();
    loop.exec();
    ASSERT_TRUE(loaded);
    QCoreApplication::processEvents();

    // A good share of the screen.
    const QSize screen = dialog.screen()->availableGeometry().size();
    EXPECT_GE(dialog.width(), qMin(900, screen.width() * 8 / 10));
    EXPECT_GE(dialog.height(), qMin(550, screen.height() * 8 / 10));
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(view->rootIndex()), 1);
    const auto* columns = static_cast<const QAbstractItemView*>(view);  // the widths their contents need
    for (int column = 0; column < view->header()->count(); ++column)
        EXPECT_GE(view->columnWidth(column), columns->sizeHintForColumn(column)) << column;
}
