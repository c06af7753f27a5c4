// Every native error code the engine raises, in one place.
// The five-digit code is part of each error's text (" - Native error: 30445").
#pragma once

namespace quorvane::native {

// Opening, connecting, passwords.
constexpr int kIncorrectPassword = 30445;        // "Cannot open database because incorrect password"
constexpr int kDecryptPageError = 30446;         // "Decrypt page error. Check CRC failed. PageNo: %d"
constexpr int kDatabasePasswordInvalid = 20298;  // "Database password is invalid."
constexpr int kMultiAndSingleUser = 20235;
constexpr int kMaxConnectionsExceeded = 20094;
constexpr int kDatabaseFileInUse = 10462;  // "Error - database file %s is in use."
constexpr int kDatabaseLocked = 20230;     // "Database is locked"
constexpr int kInvalidFileFormat = 10470;  // "Invalid file format. Found signature: '%s', expected: '%s'"
constexpr int kInvalidDatabaseFormat = 20237;
constexpr int kModifiedExternally = 20196;
constexpr int kConversionFailed = 20238;

// Store maintenance (rebuild, repair, password change).
constexpr int kCopyTableIntoItself = 30447;       // "Cannot copy table '%s.%s' into it self"
constexpr int kCopyTableExists = 30448;           // "Table '%s.%s' already exists"
constexpr int kCreateDatabaseError = 30449;       // "Create database error: '%s'"
constexpr int kCopyCreateTableError = 30450;      // "Create table '%s.%s' error: '%s'"
constexpr int kCannotRepairLargeRecords = 10512;  // "Cannot repair table pages index for larg records table. ..."

// Tables.
constexpr int kTableNotFound = 20132;      // "Table '%s' not found" (opening)
constexpr int kTableNotFound2 = 20133;     // "Table '%s' not found" (table operations)
constexpr int kTableNotFoundName = 10027;  // "Table not found, table name = %s"
constexpr int kTableNotFoundName2 = 10073;
constexpr int kTableLockedOnOpen = 20209;  // "Cannot open table '%s'. Table is locked"
constexpr int kTableExclusiveByUser = 20208;
constexpr int kTableExclusiveByCursors = 20242;
constexpr int kCannotSetTableLock = 20203;
constexpr int kCannotSetTableLockRepair = 20200;
constexpr int kCreateTableInTransaction = 20182;
constexpr int kDeleteTableInTransaction = 20183;
constexpr int kErrorCreatingTableHandle = 20001;
constexpr int kRecordTooLarge = 20174;
constexpr int kTableAlreadyExists = 20173;  // "Cannot create table. Table '%s' already exists"
constexpr int kTableNotExists = 20175;      // "Table '%s' not exists."
constexpr int kAutoincMaxExceeded = 20160;
constexpr int kKeyViolation = 20162;  // unique index violated

// Datasets.
constexpr int kCannotFindIndex = 10325;
constexpr int kLocateOnClosed = 10271;
constexpr int kDatasetNotOpened = 10029;
constexpr int kDatasetNotInEditMode = 10030;
constexpr int kDatasetReadOnly = 10032;
constexpr int kDatasetNotInEditOrInsert = 10007;
constexpr int kFieldNotFound = 10008;    // "Field '%s' not found"
constexpr int kNotAvailableYet = 10999;  // an operation whose layer is not built yet (queries, repair...)

// The expression and query language: tokenizer, parser, evaluation, SELECT.
// Texts with positions end in " at line %d, column %d".
constexpr int kSqlUnterminatedString = 30101;          // "Unterminated string at line %d, column %d"
constexpr int kSqlInvalidNumericSymbol = 30102;        // "Invalid numeric symbol '%s' at line %d, column %d"
constexpr int kSqlMissingRightParenthesis = 30103;     // "Missing symbol ')' at line %d, column %d"
constexpr int kSqlUnexpectedRightParenthesis = 30104;  // "Unexpected symbol ')' found at line %d, column %d"
constexpr int kSqlParameterNotFound = 30105;           // "Value for parameter '%s' not found"
constexpr int kSqlUnexpectedToken = 30106;             // "Unexpected token '%s' found at line %d, column %d"
constexpr int kSqlTokenExpected = 30107;               // "Token '%s' expected, but '%s' found at line %d, column %d"
constexpr int kSqlArgumentExpected = 30108;            // "Argument expected for function '%s' at line %d, column %d"
constexpr int kSqlStringArgumentExpected = 30109;   // "String argument expected for function '%s', but '%s' found ..."
constexpr int kSqlDateStringExpected = 30110;       // "Date string expected \"YYYY-MM-DD\", but found \"%s\" ..."
constexpr int kSqlTimeStringExpected = 30111;       // "Time string expected \"HH:MM:SS\", but found \"%s\" ..."
constexpr int kSqlTimestampStringExpected = 30112;  // "Timestamp string expected \"YYYY-MM-DD HH:MM:SS\", ..."
constexpr int kSqlNestingTooDeep = 30113;           // "Expression nested too deeply at line %d, column %d"
constexpr int kSqlFunctionNotSupported = 30114;     // "Function '%s' is not supported at line %d, column %d"
constexpr int kSqlDivisionByZero = 30115;           // "Division by zero"
constexpr int kSqlInvalidDateText = 30116;          // "'%s' is not a valid date" (also time, date and time,
                                                    // integer value, floating point value, boolean value; and
                                                    // "%lld is not a valid value for type '%s'. The allowed ...")
constexpr int kSqlFieldNotFound = 30117;            // "Field '%s' not found"
constexpr int kSqlUnexpectedEnd = 30118;            // "Unexpected end of SQL command found at line %d, column %d"
constexpr int kSqlBlankCommand = 30119;             // "Blank SQL command"
constexpr int kSqlNotStringArgument = 30120;        // "Not string argument in function '%s'"
constexpr int kSqlIntegerArgumentExpected = 30121;  // "Integer argument expected for function '%s', but '%s' ..."
constexpr int kSqlIncompatibleOperands = 30122;     // "Incompatible types in expression: '%s' and '%s' ..."
constexpr int kSqlDateOutOfRange = 30123;           // "Date out of range" (date arithmetic past year 9999 or 1)
constexpr int kSqlCannotCompare = 30044;            // "Cannot compare Incompatible DataTypes: '%s' and '%s'"
constexpr int kSqlBooleanExpected = 30066;          // "Boolean expression expected, but '%s' found ..." (start)
constexpr int kSqlBooleanExpectedAfterAnd = 30069;  // the same text, after AND
constexpr int kSqlBooleanExpectedAfterOr = 30070;   // the same text, after OR
constexpr int kSqlInvalidEscapeLength = 20294;      // "Invalid escape character length (should be a single ..."
// SELECT.
constexpr int kSqlSqlTokenExpected = 30130;       // "SQL token expected, but '%s' found at line %d, column %d"
constexpr int kSqlIntegerExpected = 30131;        // "Integer expected, but '%s' found at line %d, column %d"
constexpr int kSqlExpressionExpected = 30132;     // "Expression expected, but '%s' found at line %d, column %d"
constexpr int kSqlPseudonymExpected = 30133;      // "Field pseudonym expected, but '%s' found at line %d, ..."
constexpr int kSqlInvalidOrderByNumber = 30134;   // "Invalid field number in ORDER BY clause: %d"
constexpr int kSqlOrderByColumnNotFound = 30135;  // "Column '%s' from ORDER BY clause not found"
constexpr int kSqlEndOfCommandExpected = 30136;   // "End of SQL command expected, but '%s' found at line %d, ..."
constexpr int kSqlNotSupported = 30137;           // "'%s' is not supported at line %d, column %d"
// Aggregates, CAST and CASE.
constexpr int kSqlAggregateNotAllowed = 30138;      // "Aggregate function '%s' is not allowed in %s at line %d, ..."
constexpr int kSqlNestedAggregate = 30139;          // "Aggregate function '%s' cannot be nested at line %d, ..."
constexpr int kSqlNotGrouped = 30140;               // "Column '%s' must be in GROUP BY clause or in an aggregate ..."
constexpr int kSqlNumericArgumentExpected = 30141;  // "Numeric argument expected for function '%s', but '%s' ..."
constexpr int kSqlCannotCast = 30142;               // "Cannot convert '%s' to '%s' at line %d, column %d"
constexpr int kSqlDataTypeExpected = 30143;         // "Data type expected, but '%s' found at line %d, column %d"
constexpr int kSqlIntegerOverflow = 30144;          // "Integer overflow in function '%s'"

// Encryption and compression.
constexpr int kTableFileCompression = 20187;
constexpr int kTableFileDecompression = 20189;
constexpr int kInvalidBlobCompressionMode = 20257;
constexpr int kCompressBufferFailed = 10085;
constexpr int kStreamReadFailed = 10086;
constexpr int kDecompressBufferFailed = 10087;
constexpr int kDecompressSizeMismatch = 10088;
constexpr int kDecompressChecksumMismatch = 10089;
constexpr int kStreamSeekFailed = 10099;
constexpr int kStreamWriteHeaderFailed = 10100;
constexpr int kStreamWriteBlockFailed = 10101;

// File and page layer. These carry the engine's own codes; the texts are fixed.
constexpr int kFileCreate = 10401;              // "Cannot create file: '%s' Error code: %d. ErrorMessage: %s"
constexpr int kFileBlankName = 10402;           // "Cannot create file with blank FileName"
constexpr int kFileOpen = 10403;                // "Cannot open file:'%s' Error code: %d. ErrorMessage: %s"
constexpr int kFileRead = 10404;                // "Cannot Read from file: ..."
constexpr int kFileWrite = 10405;               // "Cannot Write to file: ..."
constexpr int kFileTruncate = 10406;            // "Cannot Truncate File '%s' to %d bytes. ..."
constexpr int kFileFlush = 10407;               // "Cannot flush file buffers for file: ..."
constexpr int kFileRemove = 10408;              // "Cannot delete file '%s'. ErrorCode:%d. ErrorMessage: %s"
constexpr int kFileRename = 10409;              // "Cannot rename file '%s' to '%s'. ErrorCode:%d. ..."
constexpr int kPageNotAddressable = 10410;      // "Page: %d cannot be addressed. TotalPageCount=%d"
constexpr int kInvalidPageNo = 10411;           // "Invalid PageNo = %d"
constexpr int kWrongPageType = 10412;           // "Wrong page type. Found '%s', but wanted: '%s'"
constexpr int kInvalidPageType = 10413;         // "Invalid PageType found: %d but wanted: %d"
constexpr int kUnknownPageType = 10414;         // "Unknown Page Type: (%d)"
constexpr int kPageAlreadyUsed = 10415;         // "Page: %d already used"
constexpr int kPageAlreadyFree = 10416;         // "Page: %d already free"
constexpr int kCannotDeleteMapPage = 10417;     // "Cannot delete PFS or EAM page. PageNo=%d"
constexpr int kCannotReadInternalFile = 10418;  // "Cannot Read internal file. FileSize=%d. ReadSize=%d"
constexpr int kSystemDirectoryPage = 10419;     // "Error Creating SystemDirectory. ..."
constexpr int kInvalidRecordCount = 10420;      // "Invalid number of records on page"
constexpr int kPageFull = 10421;                // "Cannot add record to page. Page is full"
constexpr int kRecordNotFound = 10422;          // "Record not found"
constexpr int kInvalidBlobFieldId = 10423;      // "Invalid blob field ID"
constexpr int kCannotFindBlobField = 10424;     // "Cannot find blob field"
constexpr int kIndexIntegrity = 10425;          // "Index integrity violated. PageNo=%d EntryNo=%d"
constexpr int kBlobPageFull = 10426;            // "Cannot add blob. Page is full: ..."
constexpr int kNextObjectIdLocked = 10427;      // "Cannot get NextObjectID. File area is Locked."
constexpr int kTablesLocked = 10428;            // "Database tables are locked"
constexpr int kCannotUnlockTables = 10429;      // "Cannot unlock database tables"
constexpr int kStoreReadOnly = 10430;           // a write was asked of a store opened read only
constexpr int kInvalidFieldValue = 10431;       // a value that cannot be converted to the field's type
constexpr int kRecordLocked = 10432;            // "Record is locked"
constexpr int kInvalidTableName = 10433;        // "Invalid table name '%s'" (empty, or longer than 255)
constexpr int kIndexKeyTooLarge = 10434;        // "Cannot create table. Key of index '%s' is too large ..."
constexpr int kHotJournalReadOnly = 10435;      // an interrupted commit must be rolled back, but the store is read only
constexpr int kInvalidCipherCode = 10436;       // "Invalid cipher code %d. Cipher codes are 0 to 7"
constexpr int kUnfinishedCommit = 10437;        // a store copy was asked while a commit of it is unfinished

// Component-level (the dataset framework's database error class); not shown with a code.
constexpr int kDatabaseError = 0;

}  // namespace quorvane::native
