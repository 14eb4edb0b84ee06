// Wrongly typed uses: each line under @ts-expect-error must fail to compile
// (tsc reports a directive that has no error to expect).
import { TooLongError, encode, encodeMacro } from 'pellicorde';

// @ts-expect-error: data is a string or a Uint8Array
encode(42);
// @ts-expect-error: columns is a number
encode('x', { columns: '4' });
// @ts-expect-error: an option that does not exist
encode('x', { colums: 4 });
// @ts-expect-error: macro options belong to encodeMacro
encode('x', { macroId: '004711' });
// @ts-expect-error: invert is a drawing option
encode('x', { invert: true });
// @ts-expect-error: encodeMacro returns an array
encodeMacro('x').rows;
// @ts-expect-error: rotations are quarter turns
encode('x').toSVG({ rotate: 45 });
// @ts-expect-error: module() takes a row and a column
encode('x').module(1);
// @ts-expect-error: symbols are read-only
encode('x').rows = 3;
// @ts-expect-error: a status's class takes the message alone
new TooLongError('PCD_ERR_TOO_LONG', 3, 'too long');
