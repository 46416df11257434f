// The zone parameter text: its exact bytes, and what the reader makes of texts
// the writer never produced.
#include <gtest/gtest.h>

#include <cmath>

#include "core/model/ellipse_shape.h"
#include "core/model/grid_cell_shape.h"
#include "core/model/polygon_shape.h"
#include "core/model/rect_shape.h"
#include "core/model/ring_sector_shape.h"
#include "core/model/ring_shape.h"
#include "core/storage/zone_setting_table.h"

namespace kestrova {
namespace {

// Checks the zone text in both directions. Shapes built in memory go through WriteParameterSet and
// are compared with the expected text, key order and CRLF line ends included, then come back
// through ReadParameterSet into another handle. Other tests feed the reader handwritten texts:
// missing keys take defaults, oversized counts are cut or dropped, and impossible values are
// refused with the handle unchanged. TextOf turns a refused write into "<refused>", so a
// comparison with real zone text fails with a readable difference.
std::string TextOf(const CShapeRef& zone) {
  return CZoneSettingTable::WriteParameterSet(*zone).value_or("<refused>");
}

TEST(ZoneParameterText, RectangleIsWrittenLineByLineAndReadsBackEqual) {
  CShapeRef rect(new CRectShape(255, 10, 20, 110, 220));
  rect->SetName("A");
  rect->SetRole(ZONE_ROLE_GENERAL);
  // A rectangle is stored as two corners: (10, 20) becomes Point0 and (110, 220) Point1. Property
  // carries the role, 1 for a general zone.
  EXPECT_EQ(TextOf(rect),
            "[Zone]\r\nName=A\r\nType=0\r\nColor=255\r\nProperty=1\r\nPointNum=2\r\n"
            "Point0_X=10\r\nPoint0_Y=20\r\nPoint1_X=110\r\nPoint1_Y=220\r\n");

  CShapeRef back;
  ASSERT_TRUE(CZoneSettingTable::ReadParameterSet(TextOf(rect), back));
  EXPECT_EQ(back->GetKind(), SHAPE_RECT);
  EXPECT_EQ(back->GetName(), "A");
  EXPECT_EQ(back->GetRole(), ZONE_ROLE_GENERAL);
  EXPECT_EQ(back->GetColor(), 255u);
  EXPECT_EQ(back->GetPoint(0), (POINT{10, 20}));
  EXPECT_EQ(back->GetPoint(1), (POINT{110, 220}));
  // Writing the zone once more compares the whole text, so a written field that the checks above
  // leave out cannot get lost unnoticed.
  EXPECT_EQ(TextOf(back), TextOf(rect));
}

TEST(ZoneParameterText, OutlineWritesItsGridBeforeThePoints) {
  CShapeRef outline(new CRectShape(0xFFFF, 0, 0, 90, 90));
  outline->SetName("框");
  outline->SetRole(ZONE_ROLE_OUTLINE);
  // An outline that was given no grid still writes its size, 1 x 1, but no cell names.
  EXPECT_EQ(TextOf(outline),
            "[Zone]\r\nName=框\r\nType=0\r\nColor=65535\r\nProperty=0\r\nGridRowNum=1\r\n"
            "GridColNum=1\r\nPointNum=2\r\nPoint0_X=0\r\nPoint0_Y=0\r\nPoint1_X=90\r\n"
            "Point1_Y=90\r\n");

  std::vector<std::string> names;
  // Names run row by row, so cell (row, col) takes index row * 3 + col: R2C1 is 2 * 3 + 1 = 7,
  // hence "格7".
  for (int i = 0; i < 9; ++i) names.push_back("格" + std::to_string(i));
  ASSERT_TRUE(outline->SetGrid(3, 3, names));
  const std::string text = TextOf(outline);
  EXPECT_NE(text.find("GridRowNum=3\r\nGridColNum=3\r\nR0C0=格0\r\nR0C1=格1\r\nR0C2=格2\r\n"
                      "R1C0=格3\r\nR1C1=格4\r\nR1C2=格5\r\nR2C0=格6\r\nR2C1=格7\r\nR2C2=格8\r\n"
                      "PointNum=2\r\n"),
            std::string::npos)
      << text;

  CShapeRef back;
  ASSERT_TRUE(CZoneSettingTable::ReadParameterSet(text, back));
  EXPECT_EQ(back->GetRows(), 3);
  EXPECT_EQ(back->GetCols(), 3);
  EXPECT_EQ(back->GetCellName(2, 1), "格7");

  // The grid belongs to the outline only: another role neither writes nor reads it.
  outline->SetRole(ZONE_ROLE_GENERAL);
  EXPECT_EQ(TextOf(outline).find("Grid"), std::string::npos);
  std::string asGeneral = text;
  // Only the role digit changes, over the 10 characters of "Property=0". The grid lines stay in
  // the text, so the reader has to pass over them because of the role.
  asGeneral.replace(asGeneral.find("Property=0"), 10, "Property=1");
  ASSERT_TRUE(CZoneSettingTable::ReadParameterSet(asGeneral, back));
  // The handle held the 3 x 3 outline until this read, so a single row also shows that nothing of
  // the old grid is carried over.
  EXPECT_EQ(back->GetRows(), 1);
}

TEST(ZoneParameterText, RingKeepsItsFourPointsAndTwoDecimalAngles) {
  // Quarter turns in radians. The text keeps two decimals, so 1.5708 is written as 1.57 and
  // 4.71239 as 4.71.
  const float angles[4] = {0.0f, 1.5708f, 3.14159f, 4.71239f};
  CShapeRef ring(new CRingShape(0x10, 100, 100, 200, 180, 80, 80, 220, 200, angles));
  ring->SetName("环");
  const std::string text = TextOf(ring);
  EXPECT_NE(text.find("PointNum=4\r\nPoint0_X=100\r\nPoint0_Y=100\r\nPoint1_X=200\r\n"
                      "Point1_Y=180\r\nPoint2_X=80\r\nPoint2_Y=80\r\nPoint3_X=220\r\n"
                      "Point3_Y=200\r\nQuad1=0.00\r\nQuad2=1.57\r\nQuad3=3.14\r\nQuad4=4.71\r\n"),
            std::string::npos)
      << text;

  CShapeRef back;
  ASSERT_TRUE(CZoneSettingTable::ReadParameterSet(text, back));
  ASSERT_EQ(back->GetKind(), SHAPE_RING);
  // The cast is valid only because the ASSERT above ends the test for any other kind.
  const auto& r = static_cast<const CRingShape&>(*back);
  // Quad keys count from 1 and GetAngle from 0, so GetAngle(1) is Quad2. The rounded 1.57 comes
  // back, not the 1.5708 the ring was built with.
  EXPECT_FLOAT_EQ(r.GetAngle(1), 1.57f);
  EXPECT_FLOAT_EQ(r.GetAngle(3), 4.71f);
  EXPECT_EQ(back->GetPoint(2), (POINT{80, 80}));
  EXPECT_EQ(back->GetPoint(3), (POINT{220, 200}));
}

TEST(ZoneParameterText, MissingKeysReadAsTheirDefaults) {
  CShapeRef zone;
  ASSERT_TRUE(CZoneSettingTable::ReadParameterSet("[Zone]\r\nName=B\r\n", zone));
  EXPECT_EQ(zone->GetKind(), SHAPE_POLYGON);
  EXPECT_EQ(zone->GetName(), "B");
  EXPECT_EQ(zone->GetColor(), 0xFFFFu);
  EXPECT_EQ(zone->GetRole(), ZONE_ROLE_GENERAL);
  // Without PointNum two points are assumed, even for the polygon that a missing Type stands for.
  ASSERT_EQ(zone->GetPointCount(), 2);
  EXPECT_EQ(zone->GetPoint(0), (POINT{0, 0}));
  EXPECT_EQ(zone->GetPoint(1), (POINT{0, 0}));
}

TEST(ZoneParameterText, TextsThatMakeNoZoneLeaveTheHandleAlone) {
  CShapeRef keep(new CRectShape());
  // The bad numbers fail in different ways: 2000000000 still fits a 32-bit int, so overflow cannot
  // be what rejects it; 1e300 is a finite double but too large for a float; -inf and nan are not
  // finite to begin with.
  for (const char* text :
       {"", "[Zone]\r\nType=3\r\n", "[Zone]\r\nType=8\r\n", "[Zone]\r\nType=-1\r\n",
        // coordinates no frame has (a damaged row)
        "[Zone]\r\nType=0\r\nPointNum=2\r\nPoint0_X=0\r\nPoint0_Y=0\r\nPoint1_X=2000000000\r\n"
        "Point1_Y=10\r\n",
        "[Zone]\r\nType=2\r\nPointNum=3\r\nPoint0_X=0\r\nPoint0_Y=-40000\r\nPoint1_X=5\r\n"
        "Point1_Y=5\r\nPoint2_X=9\r\nPoint2_Y=0\r\n",
        // ring dividers at no angle at all
        "[Zone]\r\nType=7\r\nPointNum=4\r\nQuad1=1e300\r\n",
        "[Zone]\r\nType=7\r\nPointNum=4\r\nQuad3=-inf\r\n",
        "[Zone]\r\nType=7\r\nPointNum=4\r\nQuad4=nan\r\n"}) {
    // Each round starts from a handle to the same object. A reader that assigned its result before
    // finishing its checks would fail the SameObject test.
    CShapeRef out = keep;
    EXPECT_FALSE(CZoneSettingTable::ReadParameterSet(text, out)) << text;
    EXPECT_TRUE(out.SameObject(keep)) << text;
  }
}

TEST(ZoneParameterText, OversizedCountsStayWithinTheModelsLimits) {
  std::string text = "[Zone]\r\nType=2\r\nPointNum=100000\r\n";
  for (int i = 0; i < 120; ++i) {
    text += "Point" + std::to_string(i) + "_X=" + std::to_string(i) + "\r\n";
  }
  CShapeRef polygon;
  ASSERT_TRUE(CZoneSettingTable::ReadParameterSet(text, polygon));
  EXPECT_EQ(polygon->GetPointCount(), MAX_POLYGON_VERTICES);
  // The cut takes points off the end: the text supplies Point0 to Point119, and Point99 is still
  // found at index 99.
  EXPECT_EQ(polygon->GetPoint(99).x, 99);

  // A rectangle claiming fewer points than it needs gets (0, 0) for the rest.
  CShapeRef rect;
  ASSERT_TRUE(CZoneSettingTable::ReadParameterSet(
      "[Zone]\r\nType=0\r\nPointNum=1\r\nPoint0_X=5\r\nPoint0_Y=6\r\nPoint1_X=50\r\n", rect));
  EXPECT_EQ(rect->GetPoint(0), (POINT{5, 6}));
  // Point1_X=50 is in the text but lies beyond PointNum=1, so it is ignored and x is 0, not 50.
  EXPECT_EQ(rect->GetPoint(1), (POINT{0, 0}));

  // A grid beyond 5 x 5 cells (or an absurd one) is no grid.
  for (const char* grid :
       {"GridRowNum=6\r\nGridColNum=6\r\n", "GridRowNum=2147483647\r\nGridColNum=2147483647\r\n",
        "GridRowNum=-3\r\nGridColNum=4\r\n"}) {
    CShapeRef outline;
    ASSERT_TRUE(CZoneSettingTable::ReadParameterSet(
        std::string("[Zone]\r\nType=0\r\nProperty=0\r\n") + grid, outline));
    // A bad grid does not spoil the zone: the read succeeds and the outline falls back to the
    // single cell it has without a grid.
    EXPECT_EQ(outline->GetRows() * outline->GetCols(), 1) << grid;
  }
}

TEST(ZoneParameterText, OnlyDrawnKindsAndWritableNamesAreWritten) {
  // The temporary array lives until the end of this statement, long enough for the constructor to
  // read the four angles.
  CShapeRef ring(new CRingShape(0x10, 100, 100, 200, 180, 80, 80, 220, 200,
                                std::array<float, 4>{0, 1, 2, 3}.data()));
  EXPECT_FALSE(CZoneSettingTable::WriteParameterSet(CGridCellShape(0, 0, 10, 10)));
  EXPECT_FALSE(CZoneSettingTable::WriteParameterSet(CRingSectorShape(ring, 0)));

  CEllipseShape broken(0, 0, 0, 10, 10);
  // The format has one key per line, so a line break inside the name would split the Name line in
  // two.
  broken.SetName("line\nbreak");
  EXPECT_FALSE(CZoneSettingTable::WriteParameterSet(broken));
}

}  // namespace
}  // namespace kestrova
