/*
 * Builds the page of a zone node from a table that gives roles 0 to 4 a name and a description.
 * The role number is the index into that table.
 */
#include "pages/workbench/zone_discription_dlg.h"

#include <QVBoxLayout>

namespace kestrova {

namespace {

struct RoleText {
  const char* name;
  const char* description;
};

// The order is fixed by the role numbers: role 1 reads the second entry. Interest and hidden zones
// have no entry, as their nodes get other pages.
constexpr RoleText kRoles[] = {
    {"平台轮廓图",
     "平台轮廓图:系统将当前绘制的区域设置为实验器械的轮廓，在进行图像处理时，系统只对平台轮廓范围内"
     "的图像进行跟踪处理，因此平台轮廓图必须完全覆盖实验器械。平台轮廓图元只用于标画平台轮廓，不参"
     "与"
     "数据的统计分析"},
    {"一般跟踪记录区域",
     "一般跟踪记录区域:"
     "这种区域是最常用的区域类型，系统会对这些区域的动物轨迹进行跟踪，计算各项统计分"
     "析指标"},
    {"跟踪记录开始区域",
     "跟踪记录开始区域:在执行实验时，在〈自动开始/"
     "结束〉工作方式下，当动物进入这个区域时，系统自动开始"
     "跟踪记录动物轨迹，此区域只用来启动实验，不参与数据的统计分析"},
    {"跟踪记录结束区域",
     "跟踪记录结束区域:在执行实验时，在〈自动开始/"
     "结束〉工作方式下，当动物进入这个区域时，系统自动停止"
     "跟踪记录动物轨迹，此区域只用来停止实验，不参与数据的统计分析"},
    {"优先记录区域",
     "优先记录区域:"
     "系统只对封闭区域图元内动物的轨迹进行指标计算，一般情况下，图元与图元之间是互斥关系"
     "，也就是说图元与图元之间不能重叠。如果图元之间发生了重叠，则系统会随机抽取其中一个图元的轨迹"
     "进行"
     "指标计算，而忽略另一个图元在重叠部分的指标计算，否则就会出现重叠区域的轨迹在两个图元中重复计"
     "算,"
     "。但是在某些情况下，图元重叠是避免不了的,系统就会在遇到两区域重叠时只计算优先区域的指标数据"},
};

}  // namespace

const char* CZoneDiscriptionDlg::RoleName(int role) {
  // The bound 5 is the length of kRoles; adding an entry means raising it here and in
  // RoleDescription.
  return role >= 0 && role < 5 ? kRoles[role].name : "";
}

const char* CZoneDiscriptionDlg::RoleDescription(int role) {
  return role >= 0 && role < 5 ? kRoles[role].description : "";
}

CZoneDiscriptionDlg::CZoneDiscriptionDlg(int role, const std::string& name, QWidget* parent)
    : CSettingsPage(IDD, nullptr, parent) {
  AddText(QString::fromStdString(name), 1021);
  AddText(QString::fromUtf8(RoleName(role)), 1022);
  AddText(QString::fromUtf8(RoleDescription(role)), 1005);
  // The stretch takes up the spare height, which keeps the texts together at the top.
  Form()->addStretch(1);
}

}  // namespace kestrova
