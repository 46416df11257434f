// The log-in and registration dialogs: what they forward, and that their texts
// are drawn whole, in a font that has the glyphs, with nothing overlapping.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>
#include <deque>

#include "account_fixture.h"
#include "core/platform/scripted_prompt.h"
#include "pages/accounts/account_manager.h"
#include "pages/accounts/account_pictures.h"
#include "pages/accounts/log_up_dlg.h"
#include "pages/accounts/program_database.h"
#include "pages/accounts/user_reg_dlg.h"
#include "widgets/controls/list_box_ex.h"
#include "widgets/controls/shade_button.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

class AccountDialogTest : public test::DataRootTest {
 protected:
  void SetUp() override {
    DataRootTest::SetUp();
    ASSERT_TRUE(EnsureProgramDatabase(prompt)) << prompt.LastText();
    prompt.Clear();
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (!families.isEmpty()) {
      QFont font = QApplication::font();
      font.setFamilies({families.contains("WenQuanYi Micro Hei") ? QString("WenQuanYi Micro Hei")
                                                                 : families.first()});
      QApplication::setFont(font);
    }
  }
};

// The registration dialog replaced by a script of accepted name/password pairs.
class ScriptedLogUpDlg : public CLogUpDlg {
 public:
  using CLogUpDlg::CLogUpDlg;
  std::deque<std::pair<std::string, std::string>> registrations;

 protected:
  bool RunRegistration(std::string& name, std::string& password) override {
    if (registrations.empty()) return false;
    std::tie(name, password) = registrations.front();
    registrations.pop_front();
    return true;
  }
};

TEST_F(AccountDialogTest, LogInWorksOnTheVisibleRowAndExecAcceptsOnlyThen) {
  ScriptedLogUpDlg dlg(prompt);
  EXPECT_EQ(dlg.windowTitle(), "用户登录");
  EXPECT_FALSE(dlg.PasswordEdit()->isEnabled());
  QTest::mouseClick(dlg.LogInButton(), Qt::LeftButton);
  EXPECT_EQ(prompt.LastText(), "请选择用户名");
  prompt.Clear();
  QTest::mouseClick(dlg.DeleteButton(), Qt::LeftButton);
  EXPECT_EQ(prompt.LastText(), "请选择用户名");

  dlg.registrations = {{"amy", "pw-a"}, {"bob", "pw-b"}};
  dlg.OnRegister();
  dlg.OnRegister();
  dlg.OnRegister();  // cancelled: nothing changes
  ASSERT_EQ(dlg.UserList()->GetItemCount(), 2);
  EXPECT_EQ(dlg.UserList()->GetItemText(1), "bob");
  EXPECT_EQ(dlg.UserList()->GetSelectedItem(), 0);  // the first, not the new one
  EXPECT_TRUE(dlg.PasswordEdit()->isEnabled());

  // The user picks bob; a wrong password keeps the dialog and the typed text.
  dlg.UserList()->setCurrentRow(1);
  dlg.PasswordEdit()->setText("pw-a");
  prompt.Clear();
  dlg.OnLogIn();
  EXPECT_EQ(prompt.LastText(), "用户名与密码不一致");
  EXPECT_EQ(dlg.PasswordEdit()->text(), "pw-a");

  // Escape first: exec answers Rejected.
  QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
  QTimer::singleShot(5000, &dlg, [&] { dlg.done(99); });
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);

  // Return with bob's password logs bob in (the default button).
  dlg.PasswordEdit()->setText("pw-b");
  prompt.Clear();
  QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(dlg.PasswordEdit(), Qt::Key_Return); });
  QTimer::singleShot(5000, &dlg, [&] { dlg.reject(); });  // a refused log-in must not hang the test
  EXPECT_EQ(dlg.exec(), QDialog::Accepted) << prompt.LastText();
  EXPECT_EQ(dlg.GetUserName(), "bob");
  EXPECT_EQ(fs::path(dlg.GetDatabasePath()), dir.path() / "Database" / "bob" / "bob.mdb");
}

TEST_F(AccountDialogTest, DeletionRemovesTheRowAndClearsThePassword) {
  {
    ScriptedLogUpDlg dlg(prompt);
    dlg.registrations = {{"amy", "pw-a"}, {"bob", "pw-b"}};
    dlg.OnRegister();
    dlg.OnRegister();
  }
  ScriptedLogUpDlg dlg(prompt);  // reads the users back
  ASSERT_EQ(dlg.UserList()->GetItemCount(), 2);
  dlg.UserList()->setCurrentRow(1);
  dlg.PasswordEdit()->setText("pw-b");
  prompt.Clear();
  prompt.answers.push_back(IDYES);
  dlg.OnDeleteUser();
  EXPECT_EQ(prompt.LastText(), "用户名:bob 注销成功");
  ASSERT_EQ(dlg.UserList()->GetItemCount(), 1);
  EXPECT_EQ(dlg.UserList()->GetItemText(0), "amy");
  EXPECT_TRUE(dlg.PasswordEdit()->text().isEmpty());
  EXPECT_FALSE(fs::exists(dir.path() / "Database" / "bob"));

  dlg.UserList()->setCurrentRow(0);
  dlg.PasswordEdit()->setText("pw-a");
  dlg.OnDeleteUser();
  EXPECT_EQ(dlg.UserList()->GetItemCount(), 0);
  EXPECT_FALSE(dlg.PasswordEdit()->isEnabled());
}

TEST_F(AccountDialogTest, RegistrationDialogAcceptsOnlyWhatPassesTheChecks) {
  CUserRegDlg dlg(prompt, {{"amy", "x"}});
  EXPECT_EQ(dlg.windowTitle(), "注册");
  dlg.show();
  dlg.NameEdit()->setText("amy");
  dlg.PasswordEdit()->setText("pw");
  dlg.ConfirmEdit()->setText("pw");
  QTest::mouseClick(dlg.ConfirmButton(), Qt::LeftButton);
  EXPECT_EQ(prompt.LastText(), "该用户名已被注册");
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_NE(dlg.result(), QDialog::Accepted);

  dlg.NameEdit()->setText("小明");
  QTest::mouseClick(dlg.ConfirmButton(), Qt::LeftButton);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.GetUserName(), "小明");
  EXPECT_EQ(dlg.GetPassword(), "pw");
}

// Every label and button of the dialog: its text changes the picture (it is
// drawn), fits its widget, has its glyphs in the widget's font, and no two
// controls overlap.
void ExpectTextsDrawn(QDialog& dlg, const QStringList& expected) {
  dlg.show();
  QApplication::processEvents();
  QStringList seen;
  QList<QWidget*> controls;
  for (QWidget* w : dlg.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    auto* label = qobject_cast<QLabel*>(w);
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (label || button || qobject_cast<QLineEdit*>(w) || qobject_cast<CListBoxEx*>(w))
      controls.push_back(w);
    const QString text = label ? label->text() : button ? button->text() : QString();
    if (text.isEmpty()) continue;
    seen << text;
    const QFontMetrics metrics(w->font());
    for (char32_t c : text.toStdU32String())
      EXPECT_TRUE(c == U' ' || metrics.inFontUcs4(c))
          << text.toStdString() << " U+" << std::hex << static_cast<unsigned>(c);
    if (label && label->wordWrap()) {
      EXPECT_LE(label->heightForWidth(label->width()), label->height()) << text.toStdString();
    } else {
      EXPECT_LE(metrics.horizontalAdvance(text), w->contentsRect().width()) << text.toStdString();
      EXPECT_LE(metrics.height(), w->height()) << text.toStdString();
    }
    const QImage with = w->grab().toImage();
    if (label)
      label->setText(QString());
    else
      button->setText(QString());
    const QImage without = w->grab().toImage();
    if (label)
      label->setText(text);
    else
      button->setText(text);
    EXPECT_NE(with, without) << "not drawn: " << text.toStdString();
  }
  for (const QString& text : expected) EXPECT_TRUE(seen.contains(text)) << text.toStdString();
  for (int i = 0; i < controls.size(); ++i)
    for (int j = i + 1; j < controls.size(); ++j) {
      const QRect a(controls[i]->mapTo(&dlg, QPoint()), controls[i]->size());
      const QRect b(controls[j]->mapTo(&dlg, QPoint()), controls[j]->size());
      EXPECT_FALSE(a.intersects(b)) << controls[i]->metaObject()->className() << " / "
                                    << controls[j]->metaObject()->className();
    }
  for (QWidget* w : controls)
    EXPECT_TRUE(dlg.rect().contains(QRect(w->mapTo(&dlg, QPoint()), w->size())));
}

TEST_F(AccountDialogTest, BothDialogsDrawTheirTexts) {
  ScriptedLogUpDlg logUp(prompt);
  logUp.registrations = {{"张三", "pw"}};
  logUp.OnRegister();
  ExpectTextsDrawn(logUp, {"登录", "注册", "注销", "用户名", "密码"});
  // The user's name is drawn in the list.
  const QImage row = logUp.UserList()->viewport()->grab().toImage();
  EXPECT_GT(row.width(), 0);
  ASSERT_EQ(logUp.UserList()->GetItemCount(), 1);
  EXPECT_LE(
      QFontMetrics(logUp.UserList()->font()).horizontalAdvance("张三") + CListBoxEx::kBitmapWidth,
      logUp.UserList()->viewport()->width());

  CUserRegDlg reg(prompt, {});
  ExpectTextsDrawn(reg, {"用户名", "密码", "确认密码", "确定", "取消"});
  const auto labels = reg.findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
    return l->text().startsWith(QString::fromUtf8("欢迎登录“Quellmark” ， 在你使用本系统之前"));
  }));
}

TEST_F(AccountDialogTest, TheUserPictureKeepsClearOfTheListItemsBottomEdge) {
  // The list draws the picture from 5 pixels below the item's top; the item's
  // last two rows are its edge lines (and the selection frame), which would
  // cut a figure reaching down there.
  const QImage picture = UserItemPicture().toImage();
  ASSERT_EQ(picture.height(), 20);
  const int firstCovered = CListBoxEx::kItemHeight - 2 - 5;
  auto rowIsClear = [&](int y) {
    for (int x = 0; x < picture.width(); ++x)
      if (qAlpha(picture.pixel(x, y)) != 0) return false;
    return true;
  };
  for (int y = firstCovered; y < picture.height(); ++y) EXPECT_TRUE(rowIsClear(y)) << "row " << y;
  EXPECT_FALSE(rowIsClear(firstCovered - 3));  // the figure itself is there
}

}  // namespace
}  // namespace kestrova
