#pragma once
// A levels document with one level of each of the six modes in "park" (places 0 to 5), then three
// levels of modes the factory does not know (places 6 to 8), over a board of 3 x 2 cells.
namespace every_kind_levels {

inline const char* const document = R"(<root>
  <boards><small width="3" height="2" position="100,50" dimensions="200,150" cells="5,5,5,5,5,5"/></boards>
  <adventure board="small" petalines_count="5" petalines_set="spring" skin_size_set="big">
    <park>
      <level mode="gather_petalines" count="4"/>
      <level mode="clear_weed" percent="0.5"/>
      <level mode="clear_web" percent="0.5"/>
      <level mode="fairy"/>
      <level mode="puzzle"/>
      <level mode="survival"/>
      <level mode="clear_web "/>
      <level mode="Fairy"/>
      <level/>
    </park>
  </adventure>
</root>)";

}  // namespace every_kind_levels
