// Constant-buffer packing: members fill 16-byte registers in order; a vector never straddles a
// register boundary; a matrix starts a new register and stores each column (each row when
// row_major) as a vector in a register of its own.
#include "Simulator/Hlsl/Compiler/Lowerer.h"

namespace Hlsl {
namespace {

constexpr uint32_t RegisterBytes = 16;

uint32_t RoundUp(uint32_t bytes)
{
    return (bytes + RegisterBytes - 1) / RegisterBytes * RegisterBytes;
}

// Where a member of `type` goes when the buffer so far ends at `cursor`; advances the cursor.
uint32_t PlaceMember(uint32_t& cursor, const Type& type, bool rowMajor)
{
    uint32_t offset = 0;
    if (type.Form == TypeForm::Matrix) {
        uint32_t vectors = rowMajor ? type.Rows : type.Columns;
        uint32_t width = rowMajor ? type.Columns : type.Rows;
        offset = RoundUp(cursor);
        cursor = offset + (vectors - 1) * RegisterBytes + width * 4;
        return offset;
    }
    uint32_t size = type.Columns * 4;
    offset = (cursor % RegisterBytes) + size > RegisterBytes ? RoundUp(cursor) : cursor;
    cursor = offset + size;
    return offset;
}

} // namespace

// Lays out one constant buffer's members (those of a type outside the subset take no room);
// returns its size rounded up to a whole register.
uint32_t LayoutConstantBuffer(const ConstantBufferDecl& decl, uint32_t resource, const std::vector<Type>& types,
                              std::map<std::string_view, ConstantMember>& members)
{
    uint32_t cursor = 0;
    for (size_t i = 0; i < decl.Fields.size(); ++i) {
        const FieldDecl& field = decl.Fields[i];
        ConstantMember member{resource, 0, types[i], field.RowMajor, field.Where};
        if (types[i].IsNumeric())
            member.Offset = PlaceMember(cursor, types[i], field.RowMajor);
        if (field.RowMajor && types[i].Form != TypeForm::Matrix)
            member.RowMajor = false; // meaningless on a vector, as in HLSL
        members.try_emplace(field.Name, member);
        if (cursor > MaxConstantBufferBytes)
            return cursor;
    }
    return RoundUp(cursor);
}

// The byte offset of component `index` (row-major order) of a constant-buffer member.
uint32_t ConstantComponentOffset(const ConstantMember& member, uint32_t index)
{
    if (member.T.Form != TypeForm::Matrix)
        return member.Offset + index * 4;
    uint32_t row = index / member.T.Columns, column = index % member.T.Columns;
    return member.RowMajor ? member.Offset + row * RegisterBytes + column * 4
                           : member.Offset + column * RegisterBytes + row * 4;
}

}
