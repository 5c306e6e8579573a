/*
 * Implements the storage side of ScriptTree and the name lookups for node kinds and operators.
 * ScriptTree keeps nodes in a list of raw byte chunks: createNode places each node with placement
 * new and calls addChunk when the current chunk is full. addChunk sizes each new chunk with
 * chunkCapacity. The destructor walks the same chunks and destroys exactly the nodes that were
 * made. Two switch functions turn ScriptNodeKind and ScriptOperator values into fixed strings.
 */
#include "reportpack/script/scripttree.h"

#include <algorithm>

// Memory is freed afterwards by the unique_ptrs in m_chunks; here only the node destructors run.
// For a tree with no chunks, the loop does nothing.
ScriptTree::~ScriptTree()
{
    // Every chunk but the last is full.
    for (std::size_t c = 0; c < m_chunks.size(); ++c) {
        // The nodes were made by placement new in byte storage, so launder is needed to get a
        // pointer that may be used to reach those objects.
        auto* nodes = std::launder(reinterpret_cast<ScriptNode*>(m_chunks[c].get()));
        // With three chunks and m_chunkUsed 5, this destroys 32 nodes in chunk 0, 64 in chunk 1
        // and 5 in chunk 2.
        const std::size_t used = c + 1 == m_chunks.size() ? m_chunkUsed : chunkCapacity(c);
        for (std::size_t i = 0; i < used; ++i)
            nodes[i].~ScriptNode();
    }
}

// The shift is capped at 3, so index 0 holds 32 nodes, 1 holds 64, 2 holds 128, and index 3 and
// every later chunk holds 256.
std::size_t ScriptTree::chunkCapacity(std::size_t index)
{
    // Small trees (one expression) stay in one chunk; big scripts get bigger ones.
    return std::size_t(32) << std::min<std::size_t>(index, 3);
}

void ScriptTree::addChunk()
{
    // operator new aligns for every fundamental type, and so for nodes.
    static_assert(alignof(ScriptNode) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    // The chunk count before the push is the new chunk's index, so its capacity follows the same
    // sequence the destructor uses.
    m_chunkSize = chunkCapacity(m_chunks.size());
    // The bytes are left uninitialised because createNode builds each node in place when it is
    // needed.
    m_chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(m_chunkSize * sizeof(ScriptNode)));
    // A fresh tree starts with m_chunkSize and m_chunkUsed both zero, so the first createNode call
    // lands here. Resetting the count makes the next node start at offset 0 of the new chunk.
    m_chunkUsed = 0;
}

const char* scriptNodeKindName(ScriptNodeKind kind)
{
    using K = ScriptNodeKind;
    // None of the cases shares a name with another. A value that matches no case returns "unknown"
    // below.
    switch (kind) {
    case K::Program: return "program";
    case K::Uses: return "uses";
    case K::Directive: return "directive";
    case K::VariableDeclaration: return "var";
    case K::ConstantDeclaration: return "const";
    case K::Type: return "type";
    case K::Routine: return "routine";
    case K::ParameterList: return "parameters";
    case K::Parameter: return "parameter";
    case K::Block: return "block";
    case K::Empty: return "empty";
    case K::ExpressionStatement: return "statement";
    case K::Assignment: return "assign";
    case K::If: return "if";
    case K::Case: return "case";
    case K::Switch: return "switch";
    case K::CaseBranch: return "branch";
    case K::CaseElse: return "otherwise";
    case K::For: return "for";
    case K::ForIn: return "forin";
    case K::CFor: return "cfor";
    case K::While: return "while";
    case K::Repeat: return "repeat";
    case K::Try: return "try";
    case K::Catch: return "catch";
    case K::With: return "with";
    case K::Return: return "return";
    case K::Exit: return "exit";
    case K::Break: return "break";
    case K::Continue: return "continue";
    case K::Raise: return "raise";
    case K::Delete: return "delete";
    case K::Identifier: return "ident";
    case K::Integer: return "integer";
    case K::Float: return "float";
    case K::String: return "string";
    case K::Boolean: return "boolean";
    case K::Nil: return "nil";
    case K::Reference: return "reference";
    case K::Unary: return "unary";
    case K::Binary: return "binary";
    case K::Conditional: return "conditional";
    case K::Call: return "dsgn";
    case K::Member: return "member";
    case K::Index: return "index";
    case K::Set: return "set";
    case K::Array: return "array";
    case K::Range: return "range";
    case K::New: return "new";
    }
    return "unknown";
}

const char* scriptOperatorName(ScriptOperator op)
{
    using O = ScriptOperator;
    // Each name is the enumerator in lower camel case. None gives an empty string, the same as an
    // unmatched value, so the two cannot be told apart from the result.
    switch (op) {
    case O::None: return "";
    case O::Assign: return "assign";
    case O::AddAssign: return "addAssign";
    case O::SubtractAssign: return "subtractAssign";
    case O::MultiplyAssign: return "multiplyAssign";
    case O::DivideAssign: return "divideAssign";
    case O::ModuloAssign: return "moduloAssign";
    case O::ConcatenateAssign: return "concatenateAssign";
    case O::BitwiseAndAssign: return "bitwiseAndAssign";
    case O::BitwiseOrAssign: return "bitwiseOrAssign";
    case O::BitwiseXorAssign: return "bitwiseXorAssign";
    case O::ShiftLeftAssign: return "shiftLeftAssign";
    case O::ShiftRightAssign: return "shiftRightAssign";
    case O::Add: return "add";
    case O::Subtract: return "subtract";
    case O::Multiply: return "multiply";
    case O::Divide: return "divide";
    case O::IntegerDivide: return "integerDivide";
    case O::Modulo: return "modulo";
    case O::Power: return "power";
    case O::Concatenate: return "concatenate";
    case O::Equal: return "equal";
    case O::NotEqual: return "notEqual";
    case O::StrictEqual: return "strictEqual";
    case O::StrictNotEqual: return "strictNotEqual";
    case O::Less: return "less";
    case O::LessOrEqual: return "lessOrEqual";
    case O::Greater: return "greater";
    case O::GreaterOrEqual: return "greaterOrEqual";
    case O::And: return "and";
    case O::Or: return "or";
    case O::Xor: return "xor";
    case O::LogicalAnd: return "logicalAnd";
    case O::LogicalOr: return "logicalOr";
    case O::BitwiseAnd: return "bitwiseAnd";
    case O::BitwiseOr: return "bitwiseOr";
    case O::BitwiseXor: return "bitwiseXor";
    case O::ShiftLeft: return "shiftLeft";
    case O::ShiftRight: return "shiftRight";
    case O::In: return "in";
    case O::Is: return "is";
    case O::As: return "as";
    case O::Not: return "not";
    case O::LogicalNot: return "logicalNot";
    case O::BitwiseNot: return "bitwiseNot";
    case O::Negate: return "negate";
    case O::Plus: return "plus";
    case O::AddressOf: return "addressOf";
    case O::PreIncrement: return "preIncrement";
    case O::PreDecrement: return "preDecrement";
    case O::PostIncrement: return "postIncrement";
    case O::PostDecrement: return "postDecrement";
    }
    return "";
}
